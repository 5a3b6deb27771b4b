/*
 * Animates bonus icons flying from a row of four slots near the screen's middle to the country
 * levels they belong to. Start counts each level's bonuses per kind and gives every level and kind
 * with a bonus one flyer with a staggered launch delay. It then clears those levels' progress, and
 * turns the animation on when the active player's cycle exceeds 2. Update moves the flyers and
 * bursts an effect where each lands; Draw paints the row of slots, which shrinks from the left,
 * and the flying icons. Start must run first: it fills _slotCounters, which Update sets to -1 as
 * slots empty and Draw counts.
 */
#include "map/BonusRestoring.h"

#include "gui/EffectList.h"
#include "map/MapCommon.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/WidgetSounds.h"

#include <algorithm>
#include <cmath>

namespace Map {

namespace {

constexpr int kKinds = 4;

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// The picture's band of bonus icons; the icon rows are counted from the picture's top.
constexpr float kBandTop = 0.53125f;
constexpr float kBandBottom = 0.6875f;

void DrawBand(RectangleTexture* texture, int x, int y, int w, int h, float u0, float u1)
{
    texture->Bind();
    // v is flipped because the band's limits are counted from the picture's top.
    Render::g_RenderDevice.DrawTexture(x, y, w, h, u0, u1, 1.0f - kBandBottom, 1.0f - kBandTop);
}

void SetColor(int grey, int alpha)
{
    // Packs alpha and one grey level into the device's ARGB vertex colour.
    const D3DCOLOR g = D3DCOLOR(grey & 0xFF);
    Render::g_RenderDevice._vertexColor = D3DCOLOR(alpha & 0xFF) << 24 | g << 16 | g << 8 | g;
}

// The levels of the eight countries that the stage table holds, as (stage index, level index).
template <class Visit>
void ForEachCountryLevel(Visit visit)
{
    const auto& stages = g_GameInfo.Stages();
    // Stops at kCountryCount or the end of the stage table, and caps each stage at
    // kCountryLevels[s] and at its actual level list.
    for (int s = 0; s < kCountryCount && s < int(stages.size()); ++s) {
        const int levels = std::min(kCountryLevels[s], int(stages[std::size_t(s)].levels.size()));
        for (int l = 0; l < levels; ++l)
            visit(s, l, stages[std::size_t(s)].levels[std::size_t(l)]);
    }
}

} // namespace

BonusFlyer::BonusFlyer()
{
    // The icon keeps full size until half its trip, then shrinks to 0.7 and to 0.3 at the end;
    // Update samples this at 1 - remaining ratio.
    _size.AddKey(0.0f, 1.0f);
    _size.AddKey(0.1f, 1.0f);
    _size.AddKey(0.5f, 1.0f);
    _size.AddKey(0.75f, 0.7f);
    _size.AddKey(1.0f, 0.3f);
}

BonusRestoring::BonusRestoring(std::shared_ptr<EffectList> bursts, RectangleTexture* bonuses)
    : _burstEffects(std::move(bursts)), _bigBonusTexture(bonuses)
{
}

int BonusRestoring::SlotOfKind(int kind)
{
    // Swaps kinds 1 and 3 and leaves the others, so it is its own inverse: kind 1 goes to slot 3
    // and back.
    return kind == 1 ? 3 : kind == 3 ? 1 : kind;
}

void BonusRestoring::Start()
{
    _slotCounters.fill(0);
    _bonusFlyers.clear();
    std::array<int, kKinds> perSlot{};
    ForEachCountryLevel([&](int s, int l, const LevelInfo&) {
        const LevelProgress contents = g_GameInfo.getLevelContents(s, l);
        for (int k = 0; k < kKinds; ++k)
            perSlot[std::size_t(SlotOfKind(k))] += contents.totals[k];
    });
    // Prefix sums give each slot's start offset: per-slot totals {2,0,3,1} give {0,2,2,5}. The
    // flyer loop then numbers flyers from these offsets, and each number n launches at 1.5 + n/10
    // s, so the second flyer of slot 2 launches at 1.8 s.
    int running = 0;
    for (int slot = 0; slot < kKinds; ++slot) {
        _slotCounters[std::size_t(slot)] = running;
        running += perSlot[std::size_t(slot)];
    }
    ForEachCountryLevel([&](int s, int l, const LevelInfo& level) {
        const LevelProgress contents = g_GameInfo.getLevelContents(s, l);
        for (int k = 0; k < kKinds; ++k) {
            // A level gives at most one flyer per kind, whatever its count of that kind.
            if (contents.totals[k] <= 0)
                continue;
            const int slot = SlotOfKind(k);
            BonusFlyer flyer;
            flyer._slot = slot;
            flyer.position = FloatPoint{299.0f + 40.0f * float(slot), 260.0f};
            flyer._target = GamePoint{level.x, level.y};
            flyer._delay = float(_slotCounters[std::size_t(slot)]) / 10.0f + 1.5f;
            _bonusFlyers.push_back(flyer);
            ++_slotCounters[std::size_t(slot)];
        }
    });
    // Progress is cleared only after both passes have read it.
    ForEachCountryLevel([](int s, int l, const LevelInfo&) { g_GameInfo.setLevelProgress(s, l, LevelProgress{}); });
    if (ActivePlayer().cycle > 2)
        _restoringBonuses = true;
}

// A slot's counter becomes -1 once 10·time - 15 reaches it, i.e. at time (counter + 15)/10: a
// counter of 5 empties at 2 s. The first flyer past 6 s stops the whole animation. A flyer
// launches only within 0.3 s after its delay.
void BonusRestoring::Update(float dt)
{
    if (!_restoringBonuses)
        return;
    for (BonusFlyer& flyer : _bonusFlyers) {
        flyer._time += dt;
        int& counter = _slotCounters[std::size_t(flyer._slot)];
        if (float(counter) <= 10.0f * flyer._time - 15.0f)
            counter = -1;
        if (flyer._time > 6.0f) {
            _restoringBonuses = false;
            return;
        }
        if (!flyer._flying && !flyer._landed && flyer._time >= flyer._delay && flyer._time <= flyer._delay + 0.3f) {
            flyer._flying = true;
            PlayWidgetSample("ArtDrop");
        }
        if (!flyer._flying)
            continue;
        const float tx = float(flyer._target.x), ty = float(flyer._target.y);
        const float offX = tx - (flyer.position.x + 20.0f), offY = ty - (flyer.position.y + 20.0f);
        // The flyer moves along the line from its slot's centre to its target at speed factor 0.6
        // + 1.9·ratio, where ratio is the share of the distance still left: 2.5 at the start, 0.6
        // near the end. Within 10 pixels on both axes it bursts and lands.
        if (std::fabs(offX) > 10.0f || std::fabs(offY) > 10.0f) {
            const float centreX = 319.0f + 40.0f * float(flyer._slot), centreY = 280.0f;
            const float whole = std::max(Length(tx - centreX, ty - centreY), 1.0f);
            const float ratio = std::min(Length(offX, offY) / whole, 1.0f);
            const float g = 0.6f + 1.9f * ratio;
            flyer.position.x += dt * g * (tx - centreX);
            flyer.position.y += dt * g * (ty - centreY);
            flyer._scale = flyer._size.GetValue(1.0f - ratio);
        } else {
            StartEffect(_burstEffects, "BonusStar", tx, ty);
            flyer._flying = false;
            flyer._landed = true;
        }
    }
}

void BonusRestoring::Draw()
{
    // The slots fade in over the first flyer's first second. With n slots emptied, the row starts
    // n slots further right and from u = 40n/256: for n = 1, x = 339, width 120. A dark copy
    // offset by (-40, +40) with alpha at most 70 follows.
    if (!_restoringBonuses || ActivePlayer().cycle <= 2 || !_bigBonusTexture)
        return;
    int emptied = 0;
    for (int counter : _slotCounters)
        if (counter == -1)
            ++emptied;
    const float first = _bonusFlyers.empty() ? 1.0f : _bonusFlyers.front()._time;
    const int alpha = int(255.0f * std::min(first, 1.0f));
    const int n = emptied;
    const float u0 = 40.0f * float(n) / 256.0f;
    if (n < kKinds) {
        SetColor(255, alpha);
        DrawBand(_bigBonusTexture, 299 + 40 * n, 260, 40 * (4 - n), 40, u0, 0.625f);
        SetColor(0, std::min(alpha, 70));
        DrawBand(_bigBonusTexture, 259 + 40 * n, 300, 40 * (4 - n), 40, u0, 0.625f);
    }
    Render::RenderDevice& device = Render::g_RenderDevice;
    for (const BonusFlyer& flyer : _bonusFlyers) {
        if (!flyer._flying)
            continue;
        // Each slot's icon is 40/256 of the texture wide; it is drawn twice, in full colour and as
        // a shadow, scaled about its centre.
        const float iconU = 0.15625f * float(flyer._slot);
        for (int pass = 0; pass < 2; ++pass) {
            // The second pass darkens the icon where it stands.
            SetColor(pass ? 0 : 255, pass ? 70 : 255);
            device.PushMatrix();
            Translate(flyer.position.x + 20.0f, flyer.position.y + 20.0f);
            device.ScaleUniform(flyer._scale);
            DrawBand(_bigBonusTexture, -20, -20, 40, 40, iconU, iconU + 0.15625f);
            device.PopMatrix();
        }
    }
    ResetColor();
}

} // namespace Map
