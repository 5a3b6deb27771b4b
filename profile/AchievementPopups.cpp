/*
 * Queues achievement pop-ups and plays each one along a fixed timeline of D seconds: it grows and
 * slides in over the first F seconds, holds, then shrinks and slides out over the last F. AddPopup
 * builds a pop-up from its definition in "Achievements.xml" and appends it. Update advances only
 * the front pop-up and the one leaving. It moves the front into the leaving slot shortly before
 * its end, so the next one starts while the previous one fades. Draw draws those same two pop-ups,
 * while mouse input reaches only the front.
 */
#include "profile/AchievementPopups.h"

#include "foundation/MathConstants.h"
#include "foundation/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/TextBlock.h"
#include "profile/Achievement.h"
#include "profile/ProfileHost.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

AchievementPopups g_AchievementPopups;

namespace {

constexpr int kNameSplitWidth = 270;

void SetWhiteAlpha(int alpha)
{
    // Alpha, clamped to 0..255, goes into the top byte over white; 128 gives 0x80FFFFFF.
    Render::g_RenderDevice.SetVertexColor((std::uint32_t(std::clamp(alpha, 0, 255)) << 24) | 0x00FFFFFFu);
}

} // namespace

AchievementPopups::AchievementPopup::AchievementPopup(int id)
    : _frame(g_ResourceManager.GetTexture("#AchPopUpBack"), 38, 38, 36, 36, false, false)
{
    // The pop-up starts at half size, overshoots slightly, then settles at 1. Leaving samples the
    // curve with rem / F, so it runs the same path backwards.
    _scaleCurve.addKey(0.5f);
    _scaleCurve.addKey(1.01f);
    _scaleCurve.addKey(1.0f);
    _scaleCurve.CalculateGradient(false);

    TiXmlDocument definitions;
    const TiXmlElement* definition = nullptr;
    if (LoadAchievementsFile(definitions))
        for (definition = definitions.RootElement()->FirstChildElement("Achievement"); definition;
             definition = definition->NextSiblingElement("Achievement")) {
            int definitionId = 0;
            if (ReadXmlInt(definition, "id", &definitionId) && definitionId == id)
                break;
        }
    // Reached both when the file fails to load and when no definition's id matches, since the loop
    // ends with definition null.
    if (!definition) {
        // Shown without picture, name or description rather than not at all: the completion did happen.
        LogError("Achievements.xml defines no achievement " + IntToString(id) + " for its pop-up");
        return;
    }
    std::string nameId;
    ReadXmlString(definition, "name", &nameId);
    _name = GetTextResource(nameId);
    std::string texture;
    if (ReadXmlString(definition, "texture", &texture) && !texture.empty()) {
        _picture = g_ResourceManager.GetTexture(texture);
        // A texture that is not shared is held by _ownedPicture, so it is released with the
        // pop-up.
        if (!Core::ResourceManagerImpl::IsSharedTexture(texture))
            _ownedPicture.reset(_picture);
    }
    if (TextBlock* block = FindTextResource("PopupListItem" + IntToString(id))) {
        // This fills in text variables, such as the "condition" + id one set by Achievement::Load,
        // before the lines are copied.
        block->SubstituteVariables();
        for (int line = 0; line < block->GetLineCount(); ++line)
            _description.push_back(block->GetLineText(line));
    }
}

AchievementPopups::AchievementPopup::~AchievementPopup() = default;

void AchievementPopups::AchievementPopup::Update(float dt)
{
    // The sound plays on the first Update, which happens when the pop-up reaches the front of the
    // queue, not when it is queued.
    if (_soundPending) {
        GetProfileHost().PlaySample("AchievementGet");
        _soundPending = false;
    }
    _time += dt;
    const float rem = D - _time;
    // Alpha reaches 1 once the sine is 0.25, at about 0.28 s, and falls back to 0 over the last
    // 0.28 s in the same way.
    _alpha = std::clamp(4.0f * std::sin(kPi * _time / D), 0.0f, 1.0f);
    if (_time <= F) {
        _scale = _scaleCurve.getGlobalFrame(_time / F);
        // The slide ends at half the transition. For example, at 0.1 s, v is 0.5, giving an offset
        // of 70 × 0.25 = 17.5.
        const float v = std::clamp(2.0f * _time / F, 0.0f, 1.0f);
        _offset = kSlide * (1.0f - v) * (1.0f - v);
    } else if (rem > F) {
        _scale = 1.0f;
        _offset = 0.0f;
    } else if (rem > 0.0f) {
        _scale = _scaleCurve.getGlobalFrame(rem / F);
        const float v = std::clamp(2.0f * rem / F, 0.0f, 1.0f);
        // The offset is negative here, so the pop-up leaves on the side opposite to the one it
        // entered from.
        _offset = -kSlide * (1.0f - v) * (1.0f - v);
    } else {
        _alpha = 0.0f;
    }
}

void AchievementPopups::AchievementPopup::Draw()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    SetWhiteAlpha(int(_alpha * 255.0f));
    device.PushMatrix();
    const float place[3] = {float(x), float(y) + _offset, 0.0f};
    device.Translate(place);
    device.ScaleUniform(_scale);
    // Half of the 314 × 100 frame, so that (x, y) and the scaling pivot sit at the frame's centre.
    const float centre[3] = {-157.0f, -50.0f, 0.0f};
    device.Translate(centre);

    _frame.Draw(0.0f, float(_width), 0.0f, float(_height));

    device.SetFont("Europe18");
    // A wider name is split after its first word. The remaining words go on the line below, each
    // followed by a space.
    if (device.GetTextWidth(_name, "Europe18") < kNameSplitWidth) {
        device.DrawText(86, 58, _name, 0.8f, 0, false);
    } else {
        std::istringstream words(_name);
        std::string first;
        std::string rest;
        words >> first;
        for (std::string word; words >> word;)
            rest += word + " ";
        device.DrawText(86, 58, first, 0.8f, 0, false);
        device.DrawText(86, 46, rest, 0.8f, 0, false);
    }

    device.SetFont("Europe11");
    for (size_t i = 0; i < _description.size(); ++i)
        device.DrawText(86, 32 - 13 * int(i), _description[i], 1.0f, 0, false);

    if (_picture) {
        const int w = _picture->GetWidth();
        const int h = _picture->GetHeight();
        _picture->Bind();
        // The picture is centred on (52, 50) within the frame.
        device.DrawTexture(52 - int(std::lround(w / 2.0)), 50 - int(std::lround(h / 2.0)), w, h, 0, 1, 0, 1);
    }
    device.PopMatrix();
    SetWhiteAlpha(255);
}

bool AchievementPopups::AchievementPopup::Hit(const GamePoint& point) const
{
    // The scaled box is centred on (x, y + offset), matching the centring done in Draw.
    const int width = int(float(_width) * _scale);
    const int height = int(float(_height) * _scale);
    const int left = x - int(float(_width) * _scale / 2.0f);
    const int bottom = y + int(_offset) - int(float(_height) * _scale / 2.0f);
    return point.x >= left && point.x <= left + width && point.y >= bottom && point.y <= bottom + height;
}

bool AchievementPopups::AchievementPopup::MouseDown(const GamePoint& point)
{
    // A press counts only during the hold, between F and D - F.
    _pressed = Hit(point) && _time > F && _time < D - F;
    return _pressed;
}

void AchievementPopups::AchievementPopup::MouseUp(const GamePoint& point)
{
    if (_pressed && Hit(point) && _time > F)
        _time = std::max(_time, D - F);
    _pressed = false;
}

void AchievementPopups::AddPopup(int id)
{
    auto popup = std::make_shared<AchievementPopup>(id);
    popup->x = 650;
    popup->y = 550;
    _queue.push_back(popup);
}

void AchievementPopups::Update(float dt)
{
    if (_outgoing) {
        _outgoing->Update(dt);
        if (_outgoing->GetTime() >= D)
            _outgoing.reset();
    }
    if (!_queue.empty()) {
        _queue.front()->Update(dt);
        // The handover happens at 3.3 s. The leaving pop-up keeps updating until 3.5 s, while the
        // new front starts on the next call.
        if (_queue.front()->GetTime() >= D - F / 2.0f) {
            _outgoing = _queue.front();
            _queue.pop_front();
        }
    }
}

void AchievementPopups::Draw()
{
    if (!_queue.empty())
        _queue.front()->Draw();
    if (_outgoing)
        _outgoing->Draw();
}

bool AchievementPopups::MouseDown(const GamePoint& point)
{
    return !_queue.empty() && _queue.front()->MouseDown(point);
}

void AchievementPopups::MouseUp(const GamePoint& point)
{
    if (!_queue.empty())
        _queue.front()->MouseUp(point);
}

void AchievementPopups::Clear()
{
    _queue.clear();
    _outgoing.reset();
}
