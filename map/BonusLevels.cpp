/*
 * Runs the bonus-levels screen widget. Each frame, Update either slides between the two screens or
 * plays an idol's opening, and Draw paints the backgrounds, every idol of the visible screens with
 * the level items on its jaw, then the frame and the challenge count. Idol records are a reference
 * into the active player's profile, so state changes made here persist there. Init builds _items
 * with one item per level, numbered in idol order, and ForEachVisibleIdol recovers each idol's
 * first level number by summing the counts before it. An opening starts in CheckIdols (or a dev
 * key) through AnimateStars and ends in UpdateAnimation, which calls ResetAnimation, UnlockNext
 * and CheckIdols in that order.
 */
#include "map/BonusLevels.h"

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/Layer.h"
#include "gui/ParticleEffectRunner.h"
#include "map/MapCommon.h"
#include "profile/GameInfo.h"
#include "profile/PlayerInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/ListItem.h"
#include "widgets/ShowMessageHint.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace GUI {

namespace {

// The screens hold three idols each; the profile's idol list has room for two screens.
constexpr int kScreens = 2;
// Idols per screen: an idol's index is screen * kColumns + column everywhere it is looked up.
constexpr int kColumns = 3;
// UnlockNext does nothing once the profile's maximum bonus level has reached this value.
constexpr int kMaxBonusLevel = 60;
// Offsets of the eleven vine pieces from the vine picture's corner. AnimateStars gives piece i
// this offset and atlas frame i, so its loop count of 11 must match the table.
const GamePoint kLianaOffsets[11] = {{0, 15},  {77, 0},   {137, 19}, {48, 72},  {95, 88},  {40, 136},
                                     {157, 104}, {104, 192}, {118, 264}, {23, 183}, {60, 221}};

// Scales GameRand into 0..1, giving 0 for a result of 0 and 1 for GAME_RAND_MAX.
float Random01()
{
    return float(GameRand()) / float(GAME_RAND_MAX);
}

// Null when the effect is null (dynamic_cast of a null pointer yields null) or is not a particle
// runner, so callers can test and use it in one step.
ParticleEffect* Particles(IEffect* effect)
{
    auto* runner = dynamic_cast<ParticleEffectRunner*>(effect);
    return runner ? &runner->Effect() : nullptr;
}

// A live reference into the active player's profile; writing a state through it changes the
// profile itself.
std::vector<Idol>& Idols()
{
    return g_GameInfo.getActivePlayer().idols;
}

int MaxBonusLevel()
{
    return g_GameInfo.getMaxBonusLevel();
}

// A missing texture counts as zero size, so layout arithmetic still runs without it.
int Width(const RectangleTexture* texture)
{
    return texture ? texture->GetWidth() : 0;
}

int Height(const RectangleTexture* texture)
{
    return texture ? texture->GetHeight() : 0;
}

void DrawAt(RectangleTexture* texture, int x, int y)
{
    Map::DrawPicture(texture, x, y);
}

void Rotate(float degrees)
{
    Map::RotateZ(degrees);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// BonusLevelStar

BonusLevelStar::BonusLevelStar(RectangleTexture* texture, const std::shared_ptr<EffectList>& effects, IEffect* tail,
                               float delay, float duration, int spin, KeyTrack x, KeyTrack y)
    : _texture(texture), _effects(effects), _tail(tail), _delay(delay), _duration(duration), _spin(spin),
      _x(std::move(x)), _y(std::move(y))
{
    // The tail starts paused so it emits nothing during the star's delay. Update moves it to the
    // path start, resets it and resumes it on the frame the delay ends.
    if (ParticleEffect* particles = Particles(Tail()))
        particles->Pause();
}

BonusLevelStar::~BonusLevelStar()
{
    // Tail() is null once the effect has died or its list is gone, so only a tail still running is
    // hidden and stopped.
    if (IEffect* tail = Tail()) {
        Map::SetEffectAlpha(tail, 0.0f);
        Map::StopEffect(tail);
    }
}

IEffect* BonusLevelStar::Tail() const
{
    // The reference is resolved only while the effect list still exists, through a lock of the
    // weak pointer.
    return Map::LiveEffect(_effects.lock(), _tail);
}

void BonusLevelStar::Place(float u, float& x, float& y) const
{
    // x samples its track at 1 - cos(u·π/2), an ease-in: at u = 0.5 it reads the track at about
    // 0.29, while y reads at 0.5. Half the texture size is added so the point is the star's
    // centre.
    x = _x.GetValue(1.0f - std::cos(u * kPi / 2.0f)) + float(Width(_texture)) * 0.5f;
    y = _y.GetValue(u) + float(Height(_texture)) * 0.5f;
}

// Before the delay, a frame only matters if it crosses the delay. Afterwards, u is flight
// progress: with delay 0.5 and duration 1, _time 0.75 gives u = 0.25. At u >= 1 the tail is
// stopped and the reference cleared, so later frames find no tail.
void BonusLevelStar::Update(float dt)
{
    const float old = _time;
    _time += dt;
    if (old < _delay) {
        if (_time >= _delay) {
            IEffect* tail = Tail();
            if (ParticleEffect* particles = Particles(tail)) {
                tail->SetPosition(_x.GetValue(0.0f), _y.GetValue(0.0f));
                particles->Reset();
                particles->Resume();
            }
        }
        return;
    }
    // AnimateStars gives every star a duration of at least 0.3 s (1 + 1·(1.299 - 1.999) for the
    // latest delay), so this division never divides by zero.
    const float u = (_time - _delay) / _duration;
    if (u >= 1.0f) {
        Map::StopEffect(Tail());
        _tail = nullptr;
    } else if (IEffect* tail = Tail()) {
        float x = 0.0f, y = 0.0f;
        Place(u, x, y);
        tail->SetPosition(x, y);
    }
}

void BonusLevelStar::Draw() const
{
    // Nothing is drawn before the delay or more than 0.2 s after landing; IsFinished uses the same
    // 0.2 s.
    if (!_texture || _time < _delay || _time > _delay + _duration + 0.2f)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.PushMatrix();
    const float u = (_time - _delay) / _duration;
    if (u < 1.0f) {
        float x = 0.0f, y = 0.0f;
        Place(u, x, y);
        Map::Translate(x, y);
        // The spin angle is sin(uπ)·_spin: zero at launch, largest mid-flight and back to zero on
        // landing.
        Rotate(std::sin(u * kPi) * float(_spin));
    } else {
        Map::Translate(_x.GetValue(1.0f) + float(Width(_texture)) * 0.5f,
                       _y.GetValue(1.0f) + float(Height(_texture)) * 0.5f);
        // After landing, the star's height shrinks linearly to nothing over 0.2 s; for example,
        // 0.1 s after landing the y scale is 0.5.
        device.Scale(1.0f, 1.0f - (_time - _delay - _duration) / 0.2f, 1.0f);
    }
    // Drawn centred on the translated point, so the rotation and squash happen about the star's
    // centre.
    DrawAt(_texture, -Width(_texture) / 2, -Height(_texture) / 2);
    device.PopMatrix();
}

// ---------------------------------------------------------------------------------------------------
// BonusLevels

BonusLevels::BonusLevels(const std::string& name, const TiXmlElement&) : Widget(name)
{
    // Textures are looked up by this widget's name and the given id.
    auto texture = [&](const char* id) { return GetSharedWidgetTexture(name, id); };
    _back = texture("#BonusLevelsBack");
    _lianaPiece = texture("#BonusLevelsLianaPiece");
    _jowl = texture("#BonusLevelsJowl");
    _head = texture("#BonusLevelsHead");
    _blackout = texture("#BonusLevelsBlackout");
    _liana = texture("#BonusLevelsLiana");
    _star = texture("#BonusLevelsStar");
    _frameUp = texture("#BonusLevelsFrameUp");
    _frameDown = texture("#BonusLevelsFrameDown");
    _frameLeft = texture("#BonusLevelsFrameLeft");
    _frameRight = texture("#BonusLevelsFrameRight");
    _lianaAtlas = texture("#BonusLevelsLianaPieces");
    GiveHitMask(_head, "BonusLevelsHead");
    // The widget covers the whole virtual screen, so it receives mouse input anywhere on it.
    SetRect(0, 0, kVirtualScreenWidth, kVirtualScreenHeight);

    TiXmlDocument settings;
    // Without the settings file, a root element or the value, _totalTextOffsetY stays 0. Draw adds
    // it to the y of both the total label and the count.
    if (LoadXmlFile(settings, "GUI_Settings.xml") && settings.RootElement()) {
        const TiXmlElement* bonus = settings.RootElement()->FirstChildElement("BonusLevels");
        int offset = 0;
        if (ReadXmlInt(bonus, "totalTextOffsetY", &offset))
            _totalTextOffsetY += offset;
    }
    Init();
}

BonusLevels::~BonusLevels() = default;

Layer* BonusLevels::OwnLayer() const
{
    // Null when no layer name is set; every caller checks for null.
    return _layerName.empty() ? nullptr : g_GUIManager.getLayer(_layerName);
}

bool BonusLevels::IsScreenVisible(int screen) const
{
    // The current screen is always visible, and during a slide so is the screen before it. A
    // forward slide raises _screen at its start, while a backward slide lowers it only at its end,
    // so both cases show screens _screen - 1 and _screen.
    return screen == _screen || (screen + 1 == _screen && _scroll != 0.0f);
}

int BonusLevels::ScreenOffset(int screen) const
{
    // With _screen 1 and _scroll going from 1 to 0, screen 0 moves from x = 0 to
    // -kVirtualScreenWidth and screen 1 from kVirtualScreenWidth to 0.
    return int(std::lround(float(screen - _screen) * kVirtualScreenWidth + _scroll * kVirtualScreenWidth));
}

template <class Visit>
void BonusLevels::ForEachVisibleIdol(Visit visit) const
{
    // Visiting stops at the first idol index the profile lacks.
    const std::vector<Idol>& idols = Idols();
    int level = 0;
    for (int screen = 0; screen < kScreens; ++screen) {
        for (int column = 0; column < kColumns; ++column) {
            const int idol = screen * kColumns + column;
            if (idol >= int(idols.size()))
                return;
            if (IsScreenVisible(screen)) {
                const int offset = ScreenOffset(screen);
                visit(idol, column, offset, GetJawPosition(idol, column, offset), level);
            }
            // The level count is added for hidden idols too, so the first level number of a
            // screen-1 idol is right. Negative counts add nothing, as in Init.
            level += std::max(idols[size_t(idol)].levelsNum, 0);
        }
    }
}

GamePoint BonusLevels::GetJawPosition(int idol, int column, int offset) const
{
    // A closed idol (state 0), or an index past the profile, has its jaw offset by 37 from base.y;
    // an open idol (any other state) by the jaw's full height. An opening idol (state 1) moves
    // between the two with _opening: a height of 137 at _opening 0.5 gives base.y - 50 - 37.
    const GamePoint base = _idolPositions[size_t(column)];
    const int h = Height(_jowl);
    const int state = idol < int(Idols().size()) ? Idols()[size_t(idol)].state : 0;
    if (state == 0)
        return GamePoint{offset + base.x, base.y - 37};
    if (state == 1)
        return GamePoint{offset + base.x, base.y - int(std::lround(float(h - 37) * _opening)) - 37};
    return GamePoint{offset + base.x, base.y - h};
}

bool BonusLevels::HitIdol(const GamePoint& p, const GamePoint& c) const
{
    // A point hits if it falls on an opaque pixel of the head picture, or inside either of two
    // rectangles fixed relative to the jaw corner. The rectangles therefore move as the jaw opens.
    if (_head && !IsTransparentPixel(*_head, p.x - c.x - 3, p.y - c.y - 25))
        return true;
    if (p.x >= c.x + 22 && p.x <= c.x + 170 && p.y >= c.y - 236 && p.y <= c.y + 20)
        return true;
    return p.x >= c.x + 2 && p.x <= c.x + 172 && p.y >= c.y - 336 && p.y <= c.y - 236;
}

void BonusLevels::Init()
{
    // Rebuilds every item from the profile, discarding the old ones. With MaxBonusLevel 4, levels
    // 0–3 are open, level 4 is unlocked and the rest are locked.
    _items.clear();
    int total = 0;
    for (const Idol& idol : Idols())
        total += std::max(idol.levelsNum, 0);
    const int max = MaxBonusLevel();
    for (int n = 0; n < total; ++n) {
        const int state = n < max ? ListItemBonusLevel::kOpen
                          : n == max ? ListItemBonusLevel::kUnlocked
                                     : ListItemBonusLevel::kLocked;
        _items.push_back(std::make_unique<ListItemBonusLevel>(n, state));
    }
}

void BonusLevels::StartEffect(const std::string& name, int x, int y)
{
    // AddEffect may yield null; then nothing starts.
    if (IEffect* effect = AddEffect(name)) {
        effect->SetPosition(float(x), float(y));
        Map::RestartEffect(effect);
    }
}

// Finds the idol that guards level number max by running sums of level counts, and the level's row
// within that idol. With counts 3 and 4 and max 5, idol 0 ends at 3, so idol 1 guards it at row 2.
// The item is marked unlocked, but the effect plays only if that idol's screen is visible.
// MaxBonusLevel itself is not changed here.
void BonusLevels::UnlockNext()
{
    const int max = MaxBonusLevel();
    if (max >= kMaxBonusLevel || max < 0 || max >= int(_items.size()))
        return;
    const std::vector<Idol>& idols = Idols();
    int sum = 0, guard = -1, place = 0;
    for (int i = 0; i < int(idols.size()); ++i) {
        if (sum + idols[size_t(i)].levelsNum >= max + 1) {
            guard = i;
            place = max - sum;
            break;
        }
        sum += idols[size_t(i)].levelsNum;
    }
    // No idol guards the level, or it is still closed: nothing to unlock yet.
    if (guard < 0 || idols[size_t(guard)].state != 2)
        return;
    // Nothing else is changed here; rows use the same 222 - 20·row offset as DrawIdol.
    _items[size_t(max)]->SetState(ListItemBonusLevel::kUnlocked);
    ForEachVisibleIdol([&](int idol, int, int, const GamePoint& jaw, int) {
        if (idol == guard)
            StartEffect("BonusLevelsUnlockNext", jaw.x + 88, jaw.y + 222 - 20 * place);
    });
}

// Only the current screen's idols are checked, and at most one starts opening per call: the first
// closed one whose condition is at most the player's completed challenges. The next one is found
// when UpdateAnimation calls this again after the opening ends. When none opens, the screen hint
// is shown as a message hint the first time only.
void BonusLevels::CheckIdols()
{
    std::vector<Idol>& idols = Idols();
    const int done = g_GameInfo.getActivePlayer().completedChallenges;
    for (int column = 0; column < kColumns; ++column) {
        const int index = _screen * kColumns + column;
        if (index < 0 || index >= int(idols.size()))
            break;
        Idol& idol = idols[size_t(index)];
        if (idol.state == 0 && idol.condition <= done) {
            idol.state = 1;
            _opening = 0.0f;
            AnimateStars(idol.condition, column);
            // Recording the hint here keeps the later call from creating a second hint over the
            // opening.
            if (!g_GameInfo.IsHintShow("BonusLevelsHint"))
                g_GameInfo.ShowHint("BonusLevelsHint");
            return;
        }
    }
    if (!g_GameInfo.IsHintShow("BonusLevelsHint")) {
        _hint = std::make_unique<ShowMessageHint>("BonusLevelsHint", 400, 300, _layerName, 0);
        g_GameInfo.ShowHint("BonusLevelsHint");
    }
}

// On screen 0 Left gets 0 and Right gets 1; on screen 1 the reverse. A missing layer or button is
// skipped.
void BonusLevels::UpdateScrollButtons()
{
    Layer* layer = OwnLayer();
    auto send = [layer](const char* widget, int value) {
        if (Widget* button = layer ? layer->getWidget(widget) : nullptr)
            button->AcceptMessage(Message("Active", value));
    };
    if (_screen == 0) {
        send("Left", 0);
        send("Right", 1);
    } else if (_screen == 1) {
        send("Right", 0);
        send("Left", 1);
    } else {
        send("Left", 1);
        send("Right", 1);
    }
}

// _opening = 1 stops UpdateAnimation from running, since Update animates only while it is below 1.
// Idols on the current screen still in state 1 become open (state 2), so an opening cut short by a
// slide still ends open. Clearing _stars destroys them, which stops their tails.
void BonusLevels::ResetAnimation()
{
    _shakeAmplitude = 1.0f;
    _shakePeriod = 0.3f;
    _starLanded = false;
    _pivotLeft = false;
    _opening = 1.0f;
    _time = 0.0f;
    _lianaFade = -1.0f;
    std::vector<Idol>& idols = Idols();
    for (int column = 0; column < kColumns; ++column) {
        const int index = _screen * kColumns + column;
        if (index >= 0 && index < int(idols.size()) && idols[size_t(index)].state == 1)
            idols[size_t(index)].state = 2;
    }
    _stars.clear();
}

// count is the idol's condition, so one star flies per challenge the idol asks for. The vine
// breaks into eleven pieces thrown around a random start angle, the blackout starts opaque, and
// two effects mark the star origin and the idol.
void BonusLevels::AnimateStars(int count, int column)
{
    const GamePoint base = _idolPositions[size_t(column)];
    const GamePoint origin = _starOrigins[size_t(column)];
    _firstStarTime = 0.0f;
    // The vine falls apart.
    _lianaFade = 0.0f;
    // A random start angle, then a fixed step per piece, spreads the pieces around the circle.
    float a = Random01() * (6.2831855f - 0.001f);
    for (int i = 0; i < 11; ++i) {
        LianaPiece piece{};
        // The +45 is half of the 90-pixel atlas cell that DrawLiana draws centred on the piece.
        piece.x = float(base.x - 14 + kLianaOffsets[i].x + 45);
        piece.y = float(base.y - 386 + kLianaOffsets[i].y + 45);
        piece.vx = 140.0f * std::cos(a);
        piece.vy = 25.0f + Random01() * 49.999f + 35.0f * std::sin(a);
        piece.ax = 0.0f;
        // The gravity of each piece is between -900 and -1200, and its spin between -200 and 200
        // degrees per second.
        piece.ay = -900.0f - Random01() * 300.001f;
        piece.angle = 0.0f;
        piece.spin = Random01() * 399.999f - 200.0f;
        piece.frame = i;
        _lianaPieces.push_back(piece);
        a += 0.5711986801841042f;
    }
    _blackoutAlpha = 1.0f;
    _shakeTime = 0.0f;
    StartEffect("StarAppear", int(float(origin.x) + float(Width(_star)) * 0.5f),
                int(float(origin.y) + float(Height(_star)) * 0.5f));
    StartEffect("BackInTime", base.x + 90, base.y - 106);
    // Each value takes its own draw, so that a star's path, timing and spin do not follow one another.
    for (int i = 0; i < count; ++i) {
        KeyTrack x, y;
        x.AddKey(0.0f, float(origin.x));
        // The path's midpoint falls at random within 100 pixels either side of the head's width;
        // its end falls at random across the jaw.
        x.AddKey(0.5f, float(base.x - 100 + int(Random01() * (float(Width(_head)) + 200.0f - 0.001f))));
        x.AddKey(1.0f, float(base.x + 78 + int(Random01() * (float(Width(_jowl)) - 78.0f - 0.001f)) - 58));
        x.Finish(false);
        y.AddKey(0.0f, float(origin.y));
        // After Place adds half the star's height, the centre lands at base.y - 12.
        y.AddKey(1.0f, float(base.y - 12) - float(Height(_star)) * 0.5f);
        y.Finish(false);
        float delay = 0.0f, duration = 0.0f;
        // The first star launches within 0.2 s and lands at t = 1; the others launch within 2 s.
        if (i == 0) {
            delay = Random01() * 0.199f;
            duration = 1.0f - delay;
        } else {
            delay = Random01() * 1.999f;
            duration = 1.0f + Random01() * (1.299f - delay);
        }
        const int spin = 200 + int(Random01() * 399.999f);
        // Each star gets its own tail in this widget's effect list.
        _stars.push_back(std::make_unique<BonusLevelStar>(_star, GetEffects(), AddEffect("BLStarTail"), delay,
                                                          duration, spin, std::move(x), std::move(y)));
    }
    PlayWidgetSample("IdolOpen");
}

// Steps each piece forward by simple Euler integration, damping vx by (1 - dt) each step.
// UpdateAnimation steps only while t is between 0.5 and 2, so the fade, starting at 0, reaches 1
// near t = 1.5, and later calls clamp it.
void BonusLevels::StepLiana(float dt)
{
    if (_lianaFade >= 1.0f) {
        _lianaFade = 1.0f;
        return;
    }
    _lianaFade += dt;
    for (LianaPiece& piece : _lianaPieces) {
        piece.x += dt * piece.vx;
        piece.y += dt * piece.vy;
        piece.vy += dt * piece.ay;
        piece.angle += dt * piece.spin;
        piece.vx = (piece.vx + dt * piece.ax) * (1.0f - dt);
    }
}

// ResetAnimation zeroes the shared _time before a slide, so the clock starts at 0. A forward slide
// takes _scroll from 1 to 0 as 1 - sin; a backward one from 0 to 1 as sin, then lowers _screen so
// the earlier screen is shown at offset 0.
void BonusLevels::UpdateScroll(float dt)
{
    _time += dt;
    _scroll = _scrollForward ? 1.0f - std::sin(_time * kPi / 2.0f) : std::sin(_time * kPi / 2.0f);
    // A forward slide may come to rest a frame before its time is up; no frame would end it after that.
    if (_time >= 1.0f || _scroll <= 0.0f) {
        _time = 0.0f;
        _scroll = 0.0f;
        if (!_scrollForward)
            _screen -= 1;
        // At rest, the buttons are refreshed for the new screen and its idols are checked, which
        // may start an opening there.
        UpdateScrollButtons();
        CheckIdols();
    }
}

// Timeline from AnimateStars: vine pieces fly from 0.5 to 2 s, and the blackout fades from 1 to 0
// between 1.5 and 3 s. Stars fly from 2 s; once any star has finished, the head shakes, and 2.5 s
// after that the jaw opens over a sine curve.
void BonusLevels::UpdateAnimation(float dt)
{
    _time += dt;
    const float t = _time;
    if (t > 1.5f && t < 3.0f)
        _blackoutAlpha = 1.0f - (t - 1.5f) / 1.5f;
    if (t < 2.0f) {
        if (t > 0.5f)
            StepLiana(dt);
        return;
    }
    for (const auto& star : _stars) {
        star->Update(dt);
        if (star->IsFinished())
            _starLanded = true;
    }
    // An idol that asks for no challenge has no star to wait for; without this its opening would never end.
    if (_stars.empty())
        _starLanded = true;
    if (!_starLanded)
        return;
    // Zero marks the landing time as not yet recorded; it is set on the first frame a star has
    // landed.
    if (_firstStarTime == 0.0f)
        _firstStarTime = t;
    // _shakeTime of -1 means the shake is over. Each half-swing flips the pivot side, grows the
    // amplitude by 0.4 with its sign following the side (1, then -1.4, then 1.8), and shortens the
    // period by 0.025. Swings repeat until 2 s after the first landing.
    if (_shakeTime > -1.0f) {
        _shakeTime += dt;
        _shake = std::sin(_shakeTime * kPi / 0.3f);
        if (_shakeTime >= _shakePeriod) {
            if (t - _firstStarTime < 2.0f) {
                _shakeTime = 0.0f;
            } else {
                _shakeTime = -1.0f;
                _shake = 0.0f;
            }
            _pivotLeft = !_pivotLeft;
            _shakeAmplitude = std::fabs(_shakeAmplitude) + 0.4f;
            if (_pivotLeft)
                _shakeAmplitude = -_shakeAmplitude;
            _shakePeriod -= 0.025f;
        }
    }
    if (t - _firstStarTime >= 2.5f) {
        _time += dt;
        _opening = std::sin((_time - 2.5f - _firstStarTime) * kPi / 2.0f);
        // A frame may land the jaw fully open just short of the end (at 30 or 60 frames a second it
        // does); no frame would come to end the opening after that.
        if (_time >= _firstStarTime + 3.5f || _opening >= 1.0f) {
            // ResetAnimation must come first: it sets the idol to state 2, which UnlockNext
            // requires, and CheckIdols may then start the next opening.
            ResetAnimation();
            UnlockNext();
            CheckIdols();
        }
    }
}

void BonusLevels::Update(float seconds)
{
    // A slide and an opening never advance in the same frame, and the slide comes first.
    if (_scroll > 0.0f)
        UpdateScroll(seconds);
    else if (_opening < 1.0f)
        UpdateAnimation(seconds);
    const int max = MaxBonusLevel();
    // Only the item at MaxBonusLevel blinks, which is the one Init marks unlocked.
    if (max >= 0 && max < int(_items.size()))
        _items[size_t(max)]->UpdateBlink(seconds);
    if (_hint) {
        if (_hint->IsFinished())
            _hint.reset();
        else
            _hint->Update(seconds);
    }
}

void BonusLevels::AcceptMessage(const Message& message)
{
    if (message.is("MessageBoxBtn2", "press")) {
        if (_hint && _hint->getState() == 1)
            _hint->setState(2);
    } else if (message.is("NextScreen")) {
        // NextScreen works only from screen 0 while idle. ResetAnimation runs before _screen
        // changes, so any opening on the screen being left is finished.
        if (_screen <= 0 && _scroll == 0.0f) {
            ResetAnimation();
            _screen += 1;
            _scroll = 1.0f;
            _scrollForward = true;
            if (_hint)
                _hint->setState(2);
        }
    } else if (message.is("PrevScreen")) {
        if (_screen >= 1 && _scroll == 0.0f) {
            _scroll = 1.0f;
            _scrollForward = false;
            ResetAnimation();
            if (_hint)
                _hint->setState(2);
        }
    } else if (message.is("CheckCondition")) {
        UpdateScrollButtons();
        CheckIdols();
    } else if (message.is("Init")) {
        Init();
    } else if (message.is("SetLevelNormal")) {
        const int max = MaxBonusLevel();
        // The item just below the maximum level is set back to open.
        if (max >= 1 && max - 1 < int(_items.size()))
            _items[size_t(max - 1)]->SetState(ListItemBonusLevel::kOpen);
    } else if (message.is("UnlockNext")) {
        UnlockNext();
    } else if (message.is("ParticleEffect")) {
        const auto x = MessageValue<int>(message, "posX", _name);
        const auto y = MessageValue<int>(message, "posY", _name);
        // A missing posX or posY places the effect at 0.
        StartEffect(message.getData(), x.value_or(0), y.value_or(0));
    } else if (message.is("KeyPress")) {
        // Developer keys: Z opens idol 1 at column 1, X closes it again, and W raises the maximum
        // bonus level by one while it is below 59, then unlocks.
        if (!g_GameInfo.devMode)
            return;
        std::vector<Idol>& idols = Idols();
        const int key = message.getIntegerParam();
        if (key == 'Z' && idols.size() > 1) {
            idols[1].state = 1;
            _opening = 0.0f;
            AnimateStars(idols[1].condition, 1);
        } else if (key == 'X' && idols.size() > 1) {
            idols[1].state = 0;
        } else if (key == 'W') {
            if (MaxBonusLevel() < 59)
                g_GameInfo.setMaxBonusLevel(MaxBonusLevel() + 1);
            UnlockNext();
        }
    }
}

void BonusLevels::MouseMove(const GamePoint& point)
{
    // Ignored during slides. The cursor is reset to normal, then set active over any open level
    // item, or over a closed idol when no hint is showing. Pointer points are made relative to
    // each item's row, as in DrawIdol.
    if (_scroll != 0.0f)
        return;
    Core::GuiHost& host = Core::GetGuiHost();
    ShowCursorNormal();
    const std::vector<Idol>& idols = Idols();
    ForEachVisibleIdol([&](int idol, int, int, const GamePoint& jaw, int first) {
        for (int k = 0; k < idols[size_t(idol)].levelsNum; ++k) {
            const int n = first + k;
            if (n >= int(_items.size()))
                break;
            ListItemBonusLevel& item = *_items[size_t(n)];
            item.MouseMove(GamePoint{point.x - jaw.x, point.y - (jaw.y + 222 - 20 * k)});
            if (item.IsOpen())
                host.ShowCursorActive();
        }
        if (idols[size_t(idol)].state == 0 && HitIdol(point, jaw) && !_hint)
            host.ShowCursorActive();
    });
}

// Returns false on every path. A shown hint or a slide blocks clicks, and a click on the Exit
// widget is left for it. Every visible item gets the click, and at most one closed idol opens a
// hint with its condition, placed at an x clamped to 210..600.
bool BonusLevels::MouseDown(const GamePoint& point)
{
    if (_hint || _scroll != 0.0f)
        return false;
    if (Layer* layer = OwnLayer())
        if (Widget* exit = layer->getWidget("Exit"))
            if (exit->HitTest(point))
                return false;
    const std::vector<Idol>& idols = Idols();
    bool hintShown = false;
    ForEachVisibleIdol([&](int idol, int, int, const GamePoint& jaw, int first) {
        for (int k = 0; k < idols[size_t(idol)].levelsNum; ++k) {
            const int n = first + k;
            if (n >= int(_items.size()))
                break;
            _items[size_t(n)]->Click(GamePoint{point.x - jaw.x, point.y - (jaw.y + 222 - 20 * k)});
        }
        if (!hintShown && idols[size_t(idol)].state == 0 && HitIdol(point, jaw)) {
            g_GUIManager.SetTextVariable("idolCondition", idols[size_t(idol)].condition);
            _hint = std::make_unique<ShowMessageHint>("BonusLevelsIdolClick", std::clamp(point.x, 210, 600), point.y,
                                                      _layerName, 0);
            hintShown = true;
        }
    });
    return false;
}

// The vine pieces fade from 255 to 0 alpha as _lianaFade goes from 0 to 1; a negative fade draws
// opaque. Frames are 90-pixel cells read row by row: with 3 cells per row, frame 4 is column 1,
// row 1. v is flipped because rows are counted from the texture's top, and the texture coordinates
// divide by _textureWidth and _textureHeight.
void BonusLevels::DrawLiana() const
{
    if (_lianaFade >= 1.0f || !_lianaAtlas)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    Map::SetWhiteAlpha(int(255.0f - 255.0f * std::max(_lianaFade, 0.0f)));
    const int perRow = std::max(Width(_lianaAtlas) / 90, 1);
    const float tw = float(std::max(_lianaAtlas->_textureWidth, 1));
    const float th = float(std::max(_lianaAtlas->_textureHeight, 1));
    for (const LianaPiece& piece : _lianaPieces) {
        const int column = piece.frame % perRow, row = piece.frame / perRow;
        device.PushMatrix();
        Map::Translate(piece.x, piece.y);
        Rotate(piece.angle);
        _lianaAtlas->Bind();
        const float u = float(column * 90) / tw;
        const float v = 1.0f - float(row * 90 + 90) / th;
        device.DrawTexture(-45, -45, 90, 90, u, u + 90.0f / tw, v, v + 90.0f / th);
        device.PopMatrix();
    }
    Map::ResetColor();
}

// Draws the condition number, then the jaw and its level items clipped to the jaw's fully open
// area, then the head over them. Over the head comes the blackout and vine when closed, or the
// fading blackout, the stars and the falling vine pieces while opening. While opening, the jaw
// rotates by amplitude·shake about a point 8 pixels in from its left or right edge, as _pivotLeft
// chooses.
void BonusLevels::DrawIdol(int idol, int column, int offset, int firstLevel)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    const Idol& record = Idols()[size_t(idol)];
    const GamePoint base = _idolPositions[size_t(column)];
    const GamePoint jaw = GetJawPosition(idol, column, offset);
    const int jawW = Width(_jowl), jawH = Height(_jowl);
    device.SetFont("Kabel24");
    device.DrawText(_numberPositions[size_t(column)].x + offset, _numberPositions[size_t(column)].y,
                    std::to_string(record.condition), 1.0f, 0, false);
    device.PushClipRect(offset + base.x, base.y - jawH, jawW, jawH);
    if (record.state == 1) {
        device.PushMatrix();
        if (_pivotLeft) {
            Map::Translate(float(jaw.x + 8), float(jaw.y + 26));
            Rotate(_shakeAmplitude * _shake);
            DrawAt(_jowl, -8, -26);
        } else {
            Map::Translate(float(jaw.x + jawW - 8), float(jaw.y + 26));
            Rotate(_shakeAmplitude * _shake);
            DrawAt(_jowl, 8 - jawW, -26);
        }
        device.PopMatrix();
    } else {
        DrawAt(_jowl, jaw.x, jaw.y);
    }
    for (int k = 0; k < record.levelsNum; ++k) {
        const int n = firstLevel + k;
        if (n >= int(_items.size()))
            break;
        device.PushMatrix();
        Map::Translate(float(jaw.x), float(jaw.y + 222 - 20 * k));
        _items[size_t(n)]->Draw();
        device.PopMatrix();
    }
    device.PopClipRect();
    DrawAt(_head, base.x + 3 + offset, base.y - 12);
    if (record.state == 0) {
        DrawAt(_blackout, base.x - 7 + offset, base.y - 280);
        DrawAt(_liana, base.x - 14 + offset, base.y - 386);
    } else if (record.state == 1) {
        Map::SetWhiteAlpha(int(std::lround(255.0f * _blackoutAlpha)));
        DrawAt(_blackout, base.x - 7 + offset, base.y - 280);
        Map::ResetColor();
        for (const auto& star : _stars)
            star->Draw();
        DrawLiana();
    }
}

// The drawing order is: backgrounds, idols, a vine piece on each visible screen, the four frame
// pictures, then the total label and the player's completed-challenge count.
void BonusLevels::Draw()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    for (int screen = 0; screen < kScreens; ++screen) {
        if (!IsScreenVisible(screen))
            continue;
        DrawAt(_back, ScreenOffset(screen), 0);
    }
    ForEachVisibleIdol([&](int idol, int column, int offset, const GamePoint&, int first) {
        DrawIdol(idol, column, offset, first);
    });
    for (int screen = 0; screen < kScreens; ++screen)
        if (IsScreenVisible(screen))
            DrawAt(_lianaPiece, ScreenOffset(screen) + 94, 348);
    DrawAt(_frameDown, 0, 0);
    DrawAt(_frameUp, 0, kVirtualScreenHeight - Height(_frameUp));
    DrawAt(_frameLeft, 0, Height(_frameDown));
    DrawAt(_frameRight, kVirtualScreenWidth - Width(_frameRight), Height(_frameDown));
    // A plain string resource: the label of the count beside it.
    const std::string total = GetTextResource("Total");
    if (!total.empty()) {
        device.SetFont("Europe15");
        device.DrawText(210, 3 + _totalTextOffsetY, total, 1.0f, 0, false);
    }
    device.SetFont("Kabel22");
    device.DrawText(296, 2 + _totalTextOffsetY, std::to_string(g_GameInfo.getActivePlayer().completedChallenges),
                    1.0f, 1, false);
    Map::ResetColor();
}

} // namespace GUI
