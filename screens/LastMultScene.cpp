/*
 * Plays the closing scene of a country's video as a widget. "Start" loads the country's artefact,
 * subtitles, music and a shuffled piece order. Update then runs one clock, _elapsed, through the
 * fade-in, the light, the hold and the pieces flying off, and Draw reads the same clock to pick
 * its alphas. Depart moves pieces from _order to _pieces and starts their trail and drop effects
 * in _sceneEffects; UpdatePieces moves them and removes those below y = -64. Closing starts when
 * fewer than eight pieces remain unsent, or on a click on "SkipVideo"; Draw then darkens the
 * screen and calls Finish, which makes the scene idle again.
 */
#include "screens/LastMultScene.h"

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "gui/EffectList.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/MessageQueue.h"
#include "profile/Artefact.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"
#include "sound/SoundSystemImpl.h"
#include "widgets/WidgetServices.h"

#include <algorithm>
#include <cmath>

using Render::g_RenderDevice;

namespace {

constexpr int kCountries = 8;

// Cuts toward zero, so 799.7 gives 799 and -0.5 gives 0.
int Truncate(float value)
{
    return static_cast<int>(value);
}

// Clamps the alpha to 0..255 and puts it in the top byte of a white vertex colour, so 300 gives
// 0xFFFFFFFF.
void SetWhite(int alpha)
{
    g_RenderDevice.SetVertexColor(D3DCOLOR(std::clamp(alpha, 0, 255)) << 24 | 0x00FFFFFF);
}

// A widget of a loaded layer, quietly null when either is not there (the map or the video may be absent).
Widget* FindWidget(const std::string& layer, const std::string& widget)
{
    Layer* found = g_GUIManager.getLayer(layer);
    return found ? found->getWidget(widget) : nullptr;
}

} // namespace

LastMultScene::LastMultScene(const std::string& name, const TiXmlElement& /*element*/)
    : Widget(name), _sceneEffects(EffectList::Create()), _subtitles(std::make_unique<Subtitles>())
{
    _light = GUI::GetSharedWidgetTexture(name, "#MyArtefactLight");
    Render::ScreenRect visible;
    RenderVisibleScreenRect(visible);
    // On an exact 4:3 screen the skip label sits at the fixed point (790, 550); otherwise it sits
    // 10 left of the visible right edge and 40 above the visible bottom. Update repeats this every
    // frame, so the label follows a change of window shape.
    _skipX = IsExactScreen() ? 790 : Truncate(visible.right) - 10;
    _skipY = IsExactScreen() ? 550 : Truncate(visible.bottom) - 40;
}

LastMultScene::~LastMultScene() = default;

void LastMultScene::AcceptMessage(const Message& message)
{
    // Load sets _idle to true, so the scene only runs because _idle is cleared after Load returns.
    if (message.is("Start")) {
        Load(message.getIntegerParam());
        _idle = false;
    } else if (message.is("Reset")) {
        // Restores the timings, among them _appearTime, which closing raises to 1.5, and
        // _closeTime, which Load does not reset.
        _elapsed = 0.0f;
        _closeTime = 0.0f;
        _centreX = 400;
        _centreY = 300;
        _holdTime = 4.0f;
        _artefactIndex = 0;
        _closing = false;
        _lightInTime = 1.0f;
        _idle = true;
        _crossFadeTime = 1.0f;
        _skipHover = false;
        _appearTime = 1.0f;
        _skipPressed = false;
        _scale = 0.0f;
        _lightFactor = 1.0f;
    }
}

void LastMultScene::Load(int country)
{
    _skipped = false;
    _artefactIndex = country;
    Artefact* artefact = nullptr;
    // An artefact is used only for countries 0 to 7 that also have an entry in g_Artefacts; any
    // other number is logged and gives a scene with no pieces.
    if (country >= 0 && country < kCountries && country < int(g_Artefacts.size()))
        artefact = &g_Artefacts[std::size_t(country)];
    else
        LogError("LastMultScene \"" + _name + "\": no artefact for country " + std::to_string(country));
    if (artefact)
        artefact->UploadElements();

    _subtitles->Reset();
    if (country >= 0 && country < kCountries)
        _subtitles->SetCountry(country);
    // The track number is one-based: country 2 asks for "lastScene3".
    g_SoundSystem.DelayPlayTrack("lastScene" + std::to_string(country + 1), 3.0f, 0.0f, false);

    const int n = artefact ? artefact->getElementCount() : 0;
    _pieceCount = n;
    _order.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        _order[std::size_t(i)] = i;
    // With no pieces there is nothing to shuffle; the scene closes when the pieces would start to leave.
    if (n > 0)
        for (int swap = 0; swap < 200; ++swap) {
            // Scales each GameRand draw to an index below n: a draw of 32767 gives n - 0.001,
            // which truncates to n - 1. With n = 10, a draw of 16384 gives 4.9997, so index 4.
            const int a = Truncate(float(GameRand()) / 32767.0f * (float(n) - 0.001f));
            const int b = Truncate(float(GameRand()) / 32767.0f * (float(n) - 0.001f));
            std::swap(_order[std::size_t(a)], _order[std::size_t(b)]);
        }

    _pieces.clear();
    ResetEffects();
    _closing = false;
    _pieceTimer = 0.0f;
    _idle = true;
    _elapsed = 0.0f;
    _lightFactor = 1.0f;
    // The artefact starts at 0.8 of its size, and Update grows it by 0.05 per second after the
    // fade-in. _idle stays true here, so the caller has to clear it.
    _scale = 0.8f;
    // A skipped run must not leave its shaking to the next one.
    _shake = 0.0f;
}

// Dropping the list takes its running effects (the trails among them) with it.
void LastMultScene::ResetEffects()
{
    _sceneEffects = EffectList::Create();
}

IEffect* LastMultScene::RunningTrail(const EffectRef& trail) const
{
    return _sceneEffects->Find(trail);
}

bool LastMultScene::IsExactScreen() const
{
    // True only when the render area is neither wider nor narrower than 4:3; Draw then letterboxes
    // and frames the virtual screen.
    return !RenderIsWiderThan4x3() && !RenderIsNarrowerThan4x3();
}

void LastMultScene::Update(float dt)
{
    // The visible rectangle is read even while the scene is idle, so the skip label and the cover
    // are already in place on the first running frame.
    Render::ScreenRect visible;
    RenderVisibleScreenRect(visible);
    _x0 = visible.left;
    _x1 = visible.right;
    _y0 = visible.top;
    _y1 = visible.bottom;
    if (IsExactScreen()) {
        _skipX = 790;
        _skipY = 550;
    } else {
        _skipX = Truncate(_x1) - 10;
        _skipY = Truncate(_y1) - 40;
    }
    if (_idle)
        return;

    _subtitles->Update(dt);
    // _elapsed is exactly 0 only on the first running frame after Load or Reset, so the sample
    // plays once per start.
    if (_elapsed == 0.0f)
        g_SoundSystem.PlaySample("movieShowArt");
    _elapsed += dt;
    if (_closing) {
        _closeTime += dt;
        // Alpha falls by 1530 per second and reaches 0 about a sixth of a second after closing
        // starts; the subtitles fade with it.
        _closingAlpha = std::max(255.0f - _closeTime * 255.0f * 6.0f, 0.0f);
        _subtitles->_fade.Set(true, _closingAlpha);
    } else {
        _closingAlpha = 255.0f;
    }
    if (_elapsed > _appearTime)
        _scale += 0.05f * dt;
    // Together the two tests mean _elapsed >= appear + lightIn + hold, which is 6 seconds with the
    // defaults 1, 1 and 4. From then on the light fades out over 5 seconds and the pieces start to
    // leave; _pieceTimer is 0 after Load, so the first piece leaves at once.
    if (_elapsed >= _appearTime + _lightInTime && _elapsed - _lightInTime - _appearTime >= _holdTime) {
        _lightFactor = std::max(_lightFactor - 0.2f * dt, 0.0f);
        _pieceTimer -= dt;
        if (_pieceTimer <= 0.0f && !_closing) {
            const int s = int(_order.size());
            const float n = float(std::max(_pieceCount, 1));
            const float now = float(s) / n, next = s > 0 ? float(s - 1) / n : 0.0f;
            // The wait is 5 times the drop in (remaining / total) squared, so the gaps get shorter
            // as pieces leave. With 20 pieces, 20 remaining waits 0.4875 s and 9 remaining waits
            // 0.2125 s.
            _pieceTimer = 5.0f * (now * now - next * next);
            // Above eight remaining, one piece leaves per tick, and at exactly eight the burst
            // sends all of them. Below eight the scene closes; this covers the tick after the
            // burst and any artefact that never had eight pieces.
            if (s > 8) {
                Depart(1.0f, 1.0f);
                g_SoundSystem.PlaySample("ArtDrop");
            } else if (s == 8) {
                if (IEffect* burst = _sceneEffects->AddEffect("ArtBurst"))
                    burst->SetPosition(400.0f, 300.0f);
                g_SoundSystem.PlaySample("ArtBurst");
                while (!_order.empty())
                    Depart(RandomFloat(1.2f, 2.0f), RandomFloat(1.2f, 1.5f));
            } else {
                _closing = true;
                _shake = 0.0f;
            }
        }
    }
    UpdatePieces(dt);
}

void LastMultScene::Depart(float velocityX, float velocityY)
{
    // Does nothing when no pieces are left or the artefact index is outside g_Artefacts.
    if (_order.empty() || _artefactIndex < 0 || _artefactIndex >= int(g_Artefacts.size()))
        return;
    Artefact& artefact = g_Artefacts[std::size_t(_artefactIndex)];
    // Pieces leave from the front of the shuffled order.
    const int p = _order.front();
    _order.erase(_order.begin());
    const GamePoint at = artefact.getElementPos(p);
    RectangleTexture* full = artefact.getFullTexture();
    const int W = full ? full->GetWidth() : 0, H = full ? full->GetHeight() : 0;
    RectangleTexture* piece = artefact.getElementTexture(p);
    const int w = piece ? piece->GetWidth() : 0, h = piece ? piece->GetHeight() : 0;

    // X and Y are the piece's offset from the centre of the full image. Draw puts that centre at
    // (_centreX, _centreY) with the same _scale, so the flying piece starts where it was drawn.
    const float X = float(at.x - W / 2), Y = float(at.y - H / 2);
    FlyingPiece flying;
    flying.piece = p;
    flying.x = _scale * X + float(_centreX);
    flying.y = _scale * Y + float(_centreY);
    // Speed grows with the offset, so pieces fly outward from the centre, plus up to 100 of noise.
    // The spin is also proportional to X, so pieces left of the centre turn the other way.
    flying.vx = RandomFloat(4.0f, 5.0f) * X + RandomFloat(-100.0f, 100.0f);
    flying.vy = RandomFloat(4.0f, 6.0f) * Y + RandomFloat(-100.0f, 100.0f);
    flying.vx *= velocityX;
    flying.vy *= velocityY;
    flying.scale = _scale;
    flying.angle = 0.0f;
    flying.angularSpeed = RandomFloat(1.0f, 2.0f) * X;
    // The effects start at the piece's centre: half its width and height in from its corner,
    // scaled.
    const float cx = flying.x + float(w / 2) * _scale, cy = flying.y + float(h / 2) * _scale;
    IEffect* trail = _sceneEffects->AddEffect("ArtDisassemble");
    trail->SetPosition(cx, cy);
    flying.trail = trail;
    // Each piece that leaves adds to the shake Draw applies to the pieces still in place.
    _shake += 0.05f;
    _sceneEffects->AddEffect("ArtDrop")->SetPosition(cx, cy);
    _pieces.push_back(flying);
}

void LastMultScene::UpdatePieces(float dt)
{
    for (FlyingPiece& piece : _pieces) {
        piece.x += piece.vx * dt;
        // Horizontal speed loses a share dt of itself each frame. Vertical speed drops by 800 per
        // second, so y always passes -64 in the end and the piece is removed.
        piece.vx *= 1.0f - dt;
        piece.y += piece.vy * dt;
        piece.vy -= 800.0f * dt;
        piece.angle += piece.angularSpeed * dt;
        // The trail follows the point (32, 32) of the piece, scaled with it and turned by its
        // angle in degrees. Once the effect list no longer holds the trail, the reference is
        // cleared.
        if (IEffect* trail = RunningTrail(piece.trail)) {
            const float v = 32.0f * piece.scale, a = piece.angle * kPi / 180.0f;
            trail->SetPosition(piece.x + v * (std::cos(a) - std::sin(a)), piece.y + v * (std::sin(a) + std::cos(a)));
        } else {
            piece.trail = nullptr;
        }
    }
    _pieces.erase(std::remove_if(_pieces.begin(), _pieces.end(), [](const FlyingPiece& piece) { return piece.y < -64.0f; }),
                  _pieces.end());
}

void LastMultScene::CoverScreen(int alpha)
{
    // On a 4:3 screen this covers the virtual screen; otherwise it covers the visible rectangle,
    // offset by its left and top and 2 larger each way.
    if (IsExactScreen())
        GUI::DrawPlainRect(0.0f, 0.0f, kVirtualScreenWidth, kVirtualScreenHeight, Color(0, 0, 0, std::uint8_t(std::clamp(alpha, 0, 255))));
    else
        GUI::DrawPlainRect(-_x0, -_y0, _x1 + _x0 + 2.0f, _y1 + _y0 + 2.0f, Color(0, 0, 0, std::uint8_t(std::clamp(alpha, 0, 255))));
}

void LastMultScene::Draw()
{
    if (_idle)
        return;
    static const float zAxis[3] = {0.0f, 0.0f, 1.0f};
    g_RenderDevice.SetFog(false);
    g_RenderDevice.SetBlendMode(0);

    // k follows a quarter sine: it is 1 at full light and 0 once _lightFactor has faded out.
    const float k = std::sin(_lightFactor * kRoughPi * 0.5f);
    int lightAlpha = Truncate(255.0f * k);
    int overlayAlpha = 255;
    // Before _appearTime the black backdrop fades in and the light is off; during the next
    // _lightInTime the light ramps up. For example, at 1.5 s with both times at 1, lightAlpha is
    // half of 255 * k, so 127 when k is 1.
    if (_elapsed < _appearTime + _lightInTime) {
        if (_elapsed < _appearTime) {
            lightAlpha = 0;
            overlayAlpha = Truncate(255.0f * _elapsed / _appearTime);
        } else {
            lightAlpha = Truncate((_elapsed - _appearTime) / _lightInTime * float(lightAlpha));
        }
    }
    GUI::DrawPlainRect(-_x0, -_y0, _x1 + _x0, _y1 + _y0, Color(0, 0, 0, std::uint8_t(std::clamp(overlayAlpha, 0, 255))));

    g_RenderDevice.PushMatrix();
    GUI::TranslateBy(float(_centreX), float(_centreY));
    g_RenderDevice.PushMatrix();
    // The beam turns 30 degrees per second and is scaled so that its texture height equals the
    // visible diagonal, which keeps the screen covered at every angle.
    g_RenderDevice.Rotate(zAxis, _elapsed * 30.0f);
    if (_light && _light->_textureHeight > 0) {
        const float diagonal = std::sqrt((_x1 + _x0) * (_x1 + _x0) + (_y1 + _y0) * (_y1 + _y0));
        g_RenderDevice.ScaleUniform(diagonal / float(_light->_textureHeight));
        SetWhite(lightAlpha);
        _light->Bind();
        _light->DrawAt(GamePoint{-_light->_textureWidth / 2, -_light->_textureHeight / 2});
    }
    g_RenderDevice.PopMatrix();

    // The artefact scale applies to everything below. The shake offset swings both ways
    // horizontally with sin(40t) but only to one side vertically (fabs), and it grows with both
    // _shake and _elapsed.
    g_RenderDevice.ScaleUniform(_scale);
    g_RenderDevice.PushMatrix();
    GUI::TranslateBy(0.3f * _shake * _elapsed * std::sin(40.0f * _elapsed),
                     std::fabs(0.4f * _shake * _elapsed * std::cos(40.0f * _elapsed)));
    if (_artefactIndex >= 0 && _artefactIndex < int(g_Artefacts.size())) {
        Artefact& artefact = g_Artefacts[std::size_t(_artefactIndex)];
        RectangleTexture* full = artefact.getFullTexture();
        const int W = full ? full->GetWidth() : 0, H = full ? full->GetHeight() : 0;
        // The whole image shows until the hold ends, and the pieces fade in over its last
        // _crossFadeTime while _shake is set to 0.4 times that fade. With the default times, at
        // 5.5 s f is 0.5, so the pieces' alpha is 127 and the shake 0.2.
        if (_elapsed < _appearTime + _lightInTime + _holdTime) {
            SetWhite(lightAlpha);
            artefact.DrawFull(GamePoint{-W / 2, -H / 2});
        }
        int piecesAlpha = 0;
        const float u = _elapsed - _appearTime - _lightInTime;
        if (_elapsed <= _appearTime + _lightInTime || u < _holdTime - _crossFadeTime) {
            piecesAlpha = 0;
        } else if (u >= _holdTime) {
            piecesAlpha = 255;
        } else {
            const float f = (u - (_holdTime - _crossFadeTime)) / _crossFadeTime;
            piecesAlpha = Truncate(255.0f * f);
            _shake = 0.4f * f;
        }
        // Only pieces still in _order are drawn here, at their place in the image; pieces that
        // have left are drawn by DrawPieces.
        for (int piece : _order) {
            SetWhite(piecesAlpha);
            artefact.DrawElement(piece, GamePoint{-W / 2, -H / 2});
        }
    }
    g_RenderDevice.PopMatrix();
    GUI::ResetDrawColor();
    g_RenderDevice.PopMatrix();

    // Effects are drawn above the artefact and below the flying pieces.
    _sceneEffects->DrawAll();
    DrawPieces();

    const bool exact = IsExactScreen();
    const float bufferWidth = float(g_RenderDevice._presentParams.BackBufferWidth);
    const float bufferHeight = float(g_RenderDevice._presentParams.BackBufferHeight);
    // On a 4:3 screen, black bars hide everything left and right of the virtual screen, below 554
    // and above 100. The gold lines framing it are drawn after the closing cover, so they stay
    // visible.
    if (exact) {
        const Color black(0, 0, 0, 255);
        GUI::DrawPlainRect(-_x0, 0.0f, _x0, bufferHeight, black);
        GUI::DrawPlainRect(kVirtualScreenWidth, 0.0f, bufferWidth - kVirtualScreenWidth, bufferHeight, black);
        GUI::DrawPlainRect(-_x0, 554.0f, bufferWidth + _x0, bufferHeight - 554.0f, black);
        GUI::DrawPlainRect(-_x0, 0.0f, bufferWidth + _x0, 100.0f, black);
    }

    if (_closing) {
        // The first closing frame raises _appearTime to 1.5, so the black cover darkens over 1.5
        // s, for example alpha 127 at 0.75 s. After a skip, or on the first frame past that time,
        // the sample plays, the screen is fully covered and Finish makes the scene idle, so this
        // branch runs once.
        if (_closeTime < _appearTime && !_skipped) {
            _appearTime = 1.5f;
            CoverScreen(Truncate(255.0f * _closeTime / 1.5f));
        } else {
            g_SoundSystem.PlaySample("movieMinimize");
            CoverScreen(255);
            Finish();
        }
    }

    if (exact) {
        const Color gold(255, 215, 0, 255);
        GUI::DrawPlainRect(0.0f, 554.0f, kVirtualScreenWidth, 2.0f, gold);
        GUI::DrawPlainRect(0.0f, 98.0f, kVirtualScreenWidth, 2.0f, gold);
    }

    g_RenderDevice.SetFont("Europe14");
    SetWhite(_skipHover ? 255 : 205);
    g_RenderDevice.DrawText(_skipX, _skipY, GetTextResource("SkipVideo"), 1.0f, 1, false);
    GUI::ResetDrawColor();
    _subtitles->Draw();
}

void LastMultScene::Finish()
{
    if (Widget* map = FindWidget("Map", "Map"))
        map->AcceptMessage(Message("audioFocus", 1));
    if (Widget* movie = FindWidget("video", "Movie"))
        movie->AcceptMessage(Message("Minimize"));
    // A screen that shows the scene without a video under it learns here that the scene is over.
    g_MessageQueue.Post(Message("LastMultSceneStopped", _name));
    _idle = true;
}

void LastMultScene::DrawPieces()
{
    if (_artefactIndex < 0 || _artefactIndex >= int(g_Artefacts.size()))
        return;
    static const float zAxis[3] = {0.0f, 0.0f, 1.0f};
    Artefact& artefact = g_Artefacts[std::size_t(_artefactIndex)];
    for (const FlyingPiece& piece : _pieces) {
        // Each piece turns about its top-left corner, which sits at the piece's x and y; a piece
        // without a texture is skipped.
        RectangleTexture* texture = artefact.getElementTexture(piece.piece);
        if (!texture)
            continue;
        g_RenderDevice.PushMatrix();
        GUI::TranslateBy(piece.x, piece.y);
        g_RenderDevice.ScaleUniform(piece.scale);
        g_RenderDevice.Rotate(zAxis, piece.angle);
        texture->Bind();
        g_RenderDevice.DrawTexture(0, 0, texture->GetWidth(), texture->GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
        g_RenderDevice.PopMatrix();
    }
}

void LastMultScene::MouseMove(const GamePoint& point)
{
    const int width = g_RenderDevice.GetTextWidth(GetTextResource("SkipVideo"), "Europe14");
    // The hit box ends at _skipX and reaches the label's width to the left of it; vertically it
    // spans _skipY + 10 to _skipY + 25.
    _skipHover = _skipX - width <= point.x && point.x <= _skipX && _skipY + 10 <= point.y && point.y <= _skipY + 25;
}

void LastMultScene::MouseUp(const GamePoint& /*point*/)
{
    // Only the first click counts until a Reset. _skipped makes Draw finish on its next frame
    // without the fade.
    if (_skipHover && !_skipPressed) {
        _skipPressed = true;
        _skipped = true;
        _closing = true;
    }
}
