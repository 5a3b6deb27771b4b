/*
 * The artifact screen widget. It reads stone overlays into _stones, and descriptions into _parts
 * and the _pictures list. Normally the description shown follows _stones.Current(). "stageEnded"
 * starts the appearing sequence. FlightStep moves the stage picture along key tracks behind a
 * black veil, then the picture fades in, and the scene in "1_MainMenu" is told each step.
 * "StoneAppeared" or "fromMap" end the sequence. s_isAppearing is shared across instances.
 */
#include "menu/ArtifactScreen.h"

#include "foundation/KeyTrack.h"
#include "gui/Message.h"
#include "menu/SceneItem.h"
#include "profile/AchievementIds.h"
#include "profile/AchievementPopups.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace MainMenu {

bool ArtifactScreen::s_isAppearing = false;

namespace {

constexpr int kKeyX = 88;
constexpr int kKeyC = 67;

KeyTrack Track(std::initializer_list<std::pair<float, float>> keys)
{
    KeyTrack track;
    // The keys are added in the order given.
    for (const auto& [time, value] : keys)
        track.AddKey(time, value);
    return track;
}

} // namespace

ArtifactScreen::ArtifactScreen(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    const TiXmlElement* items = element.FirstChildElement("Items");
    for (const TiXmlElement* item = items ? items->FirstChildElement("item") : nullptr; item;
         item = item->NextSiblingElement("item")) {
        const std::string type = ItemType(*item);
        if (type == "stoneoverlay") {
            _stones.LoadItem(*item);
        } else if (type == "artdescription") {
            // One picture is pushed per description item in file order, and PictureIndex indexes
            // this list, so the order of items matters.
            _pictures.push_back(ItemTexture(*item));
            LoadPart(*item);
        }
    }
}

void ArtifactScreen::LoadPart(const TiXmlElement& item)
{
    _parts.LoadItem(item);
}

int ArtifactScreen::PictureIndex()
{
    const int stage = g_GameInfo.getActivePlayer().stage;
    // For example, stage 3 gives 2, and stage 1 wraps to 8.
    return stage == 1 ? 8 : stage - 1;
}

void ArtifactScreen::SendToScene(const Message& message)
{
    SendIfPresent("Artifact", "1_MainMenu", message);
}

void ArtifactScreen::FlightStep(float dt)
{
    // The sound and "setProcessing" 0 go out only on the first step, while the time is 0.
    if (_flightTime == 0.0f) {
        PlayWidgetSample("openArt");
        SendToScene(Message("setProcessing", 0));
    }
    _flightTime += dt;
    const float t = _flightTime;
    if (t <= kPhaseSeconds) {
        const KeyTrack x = Track({{0.0f, 21.0f}, {1.0f, 560.0f}});
        const KeyTrack y = Track({{0.0f, 269.0f}, {0.45f, 69.0f}, {1.0f, 348.0f}});
        const KeyTrack s = Track({{0.0f, 0.3f}, {1.0f, 1.0f}});
        // u grows over two seconds. Multiplying by s makes p lag u early on, and both reach 1
        // together.
        const float u = std::clamp(t * 0.5f, 0.0f, 1.0f);
        const float p = s.GetValue(u) * u;
        _pictureX = x.GetValue(p);
        _pictureY = y.GetValue(p);
        // From kFlightSeconds on, each step sends "setProcessing" 1 and thins the veil by 2 per
        // second.
        if (t >= kFlightSeconds) {
            SendToScene(Message("setProcessing", 1));
            _veil -= 2.0f * dt;
        }
        GUI::SetSideArtAlpha(255.0f - 255.0f * _veil);
    } else {
        // Everything is reset for the next run, the picture fade-in starts, and the scene is told
        // "StoneAppear".
        GUI::ClearSideArtAlternate();
        _flightTime = 0.0f;
        _flight = false;
        _veil = 1.0f;
        _fadeIn = true;
        GUI::SetSideArtAlpha(255.0f);
        SendToScene(Message("StoneAppear"));
    }
}

void ArtifactScreen::Update(float dt)
{
    g_AchievementPopups.Update(dt);
    if (!_appearing) {
        _stones.Update(dt);
        const int c = _stones.Current();
        // A current of -1 replaces the part only once _keepPart is cleared, so the part from the
        // appearing sequence stays until a stone is chosen.
        if (c != -1 || !_keepPart) {
            _parts.current = c;
            _keepPart = false;
        }
    } else {
        if (_flight)
            FlightStep(dt);
        if (_fadeIn) {
            // The alpha is sin(min(2t, 1)·π/2), full after 0.5 s. For example, t = 0.25 gives
            // about 0.71. When the fade ends, the alpha drops to 0.
            if (_fadeInTime > kFadeInSeconds) {
                _fadeInTime = 0.0f;
                _fadeIn = false;
                _pictureAlpha = 0.0f;
            } else {
                _fadeInTime += dt;
                _pictureAlpha = std::sin(std::clamp(2.0f * _fadeInTime, 0.0f, 1.0f) * 3.14159265f / 2.0f);
            }
        }
        const int stage = g_GameInfo.getActivePlayer().stage;
        // The part index is one less than PictureIndex, and stage 1 maps to 7.
        _parts.current = stage == 1 ? 7 : stage - 2;
    }
    _parts.Update(dt);
}

void ArtifactScreen::Draw()
{
    Render::g_RenderDevice.SetFont("arial");
    _stones.Draw();
    _parts.Draw();
    const int n = PictureIndex();
    // Stage data without its picture shows the veil alone.
    RectangleTexture* picture = n >= 0 && n < int(_pictures.size()) ? _pictures[std::size_t(n)] : nullptr;
    if (_flight) {
        // The veil covers the whole 800 by 600 screen.
        GUI::DrawPlainRect(0.0f, 0.0f, 800.0f, 600.0f,
                           Color(0, 0, 0, std::uint8_t(std::clamp(_veil, 0.0f, 1.0f) * 255.0f)));
        if (picture) {
            Render::g_RenderDevice.PushMatrix();
            GUI::TranslateBy(_pictureX, _pictureY);
            picture->Bind();
            picture->DrawAt(GamePoint{0, 0});
            Render::g_RenderDevice.PopMatrix();
        }
    }
    if (_fadeIn && picture) {
        GUI::SetDrawColor(Color(255, 255, 255, std::uint8_t(std::clamp(_pictureAlpha, 0.0f, 1.0f) * 255.0f)));
        picture->Bind();
        picture->DrawAt(GamePoint{int(_pictureX), int(_pictureY)});
        GUI::ResetDrawColor();
    }
    g_AchievementPopups.Draw();
}

void ArtifactScreen::AcceptMessage(const Message& message)
{
    if (message.is("stageEnded")) {
        SendToScene(Message("PrepareStoneAppear"));
        // _keepPart makes the appearing stage's part stay after the sequence ends.
        _appearing = _flight = _keepPart = true;
        s_isAppearing = true;
    } else if (message.is("fromMap")) {
        SendToScene(Message("ReturnFromMap"));
        _appearing = _flight = false;
        // After ShowAll, _allStones stops the stones from being recounted.
        if (!_allStones)
            _stones.RefreshCount();
        s_isAppearing = false;
    } else if (message.is("StoneAppeared")) {
        _appearing = _flight = false;
        if (!_allStones)
            _stones.RefreshCount();
        PlayerInfo& player = g_GameInfo.getActivePlayer();
        // The achievement at offset maxStage loses one step of progress.
        if (Achievement* achievement = player.AchievementAt(kAchStageReachedBefore + player.maxStage))
            achievement->AddProgress(-1);
    } else if (message.is("interruptAppearing")) {
        SendToScene(Message("interruptAppearing"));
        _allStones = false;
    } else if (message.is("showBackButton")) {
        s_isAppearing = false;
    }
    // The keys replay a stage's end, which grants an achievement: developers only, as the scene's keys.
    if (message.is("KeyPress") && g_GameInfo.devMode) {
        const int key = message.getIntegerParam();
        if (key == kKeyX) {
            SendToScene(Message("ReturnFromMap"));
            SendToScene(Message("debugShowAllStones"));
            _appearing = _flight = false;
            _stones.ShowAll();
            _allStones = true;
        } else if (key == kKeyC) {
            // Key C replays a stage's end through the same path as a real "stageEnded".
            AcceptMessage(Message("stageEnded"));
        }
    }
}

} // namespace MainMenu
