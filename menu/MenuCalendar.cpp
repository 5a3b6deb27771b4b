/*
 * Drives the main menu's calendar: a base picture and stones keyed 0 to 7. Each stone moves
 * through Hidden, Appearing, Shown and Disappearing with timed alpha, effects, sounds and an edge
 * effect. Load builds the stones from items, and ShowStones and AppearStone set states from the
 * player's progress. StartDisappearing begins a sequence that Update turns into one disappearance
 * per second, and the Interrupt methods cut transitions short. Update steps every stone each
 * frame, and Draw paints the base, the stones in a fixed order, then the shared effects and light.
 */
#include "menu/MenuCalendar.h"

#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/Message.h"
#include "gui/Widget.h"
#include "menu/MenuSandglass.h"
#include "menu/SceneItem.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <algorithm>

namespace MainMenu {

namespace {

constexpr float kAppearDelay = 0.4f * MenuCalendar::kTransition;  // 2.8 s
// These are stone keys in painting order; later entries are drawn over earlier ones.
constexpr int kDrawOrder[8] = {0, 6, 5, 3, 4, 1, 2, 7};
// One step this long carries a transition's timer past its end; see the Interrupt methods.
constexpr float kInterruptStep = 999.0f;

std::uint8_t ColorByte(const TiXmlElement* element, const char* name)
{
    // A missing component stays 255.
    std::int32_t value = 255;
    ReadXmlInt(element, name, &value);
    return static_cast<std::uint8_t>(value);
}

} // namespace

CalendarStone::CalendarStone() : edge(std::make_unique<CalendarEdgeEffect>()) {}

MenuCalendar::MenuCalendar() : _effects(EffectList::Create()) {}

MenuCalendar::~MenuCalendar()
{
    CalendarLight::Destroy();
    _stones.clear();
}

int MenuCalendar::StoneKey(const std::string& part)
{
    // Item names map to keys in another order; for example "stone0" is key 4. Any other name gives
    // -1, and Load ignores the item.
    static const std::map<std::string, int> kKeys = {{"stone0", 4}, {"stone1", 2}, {"stone2", 1}, {"stone3", 5},
                                                     {"stone4", 3}, {"stone5", 6}, {"stone6", 0}, {"stone7", 7}};
    const auto found = kKeys.find(part);
    return found == kKeys.end() ? -1 : found->second;
}

void MenuCalendar::SetAppearedTarget(std::string layer, std::string widget)
{
    _appearedLayer = std::move(layer);
    _appearedWidget = std::move(widget);
}

CalendarStone& MenuCalendar::Stone(int key)
{
    const auto found = _stones.find(key);
    if (found != _stones.end())
        return found->second;
    // A key seen for the first time gets an empty stone bound to the shared effect list and smoke,
    // so states can be set on keys that were never loaded.
    CalendarStone& stone = _stones[key];
    stone.effects = _effects;
    stone.smoke = &_smoke;
    return stone;
}

void MenuCalendar::Load(const TiXmlElement& item)
{
    const std::string part = ItemPart(item);
    // The "stamina" item is the base picture, not a stone.
    if (part == "stamina") {
        _base = ItemTexture(item);
        ItemPoint(item, "pos", _baseX, _baseY);
        return;
    }
    const int key = StoneKey(part);
    if (key < 0)
        return;
    CalendarStone stone;
    stone.effects = _effects;
    stone.smoke = &_smoke;
    stone.texture = ItemTexture(item);
    ItemPoint(item, "pos", stone.effectX, stone.effectY);
    ItemPoint(item, "txpos", stone.textureX, stone.textureY);
    const auto text = [&](const char* child, const char* name, std::string& value) {
        const TiXmlElement* element = item.FirstChildElement(child);
        // A missing text is logged and its field keeps its default; the stone is still stored.
        if (!element || !ReadXmlString(element, name, &value))
            LogError("Main menu: calendar \"" + part + "\" without \"" + child + "\" \"" + name + "\"");
    };
    text("effects", "appear", stone.appearEffect);
    text("effects", "inner", stone.innerEffect);
    text("sounds", "appear", stone.appearSound);
    text("sounds", "disappear", stone.disappearSound);
    if (const TiXmlElement* color = item.FirstChildElement("color"))
        stone.color = Color(ColorByte(color, "r"), ColorByte(color, "g"), ColorByte(color, "b"), ColorByte(color, "a"));
    else
        LogError("Main menu: calendar \"" + part + "\" without \"color\"");
    // A second item with the same key replaces the first one.
    _stones[key] = std::move(stone);

    // The edge file is read only once, at the first stone. After a failed read, every stone's edge
    // gets a null root.
    if (!_edgeRead) {
        _edgeRead = true;
        _edgeDocument = std::make_unique<TiXmlDocument>();
        if (!LoadMenuEffectsFile(*_edgeDocument, _edgeFile))
            _edgeDocument.reset();
    }
    _stones[key].edge->Load(_effects, part, _edgeDocument ? _edgeDocument->RootElement() : nullptr);
}

void MenuCalendar::SetState(int key, StoneState state)
{
    CalendarStone& stone = Stone(key);
    stone.state = state;
    // Timer 0 marks a fresh start: the next step fires the starting effect and sound.
    stone.timer = 0.0f;
}

void MenuCalendar::AppearStep(CalendarStone& stone, float dt)
{
    if (stone.timer == 0.0f) {
        StartEffect(*_effects, stone.appearEffect, float(stone.effectX), float(stone.effectY));
        if (!stone.appearSound.empty())
            PlayWidgetSample(stone.appearSound);
    } else {
        // The stone stays invisible for the first 2.8 s, then fades in over 7 s; timer 6.3 gives
        // alpha 0.5. It becomes Shown once the timer passes 9.8.
        stone.alpha = std::clamp((stone.timer - kAppearDelay) / kTransition, 0.0f, 1.0f);
    }
    if (stone.timer - kAppearDelay > kTransition) {
        stone.timer = 0.0f;
        stone.state = Shown;
        // The artifact screen is told when it is there; without it nobody waits for the stone.
        if (Layer* layer = g_GUIManager.getLayer(_appearedLayer)) {
            if (Widget* widget = layer->getWidget(_appearedWidget))
                widget->AcceptMessage(Message("StoneAppeared", std::string(), 0));
        }
    } else {
        stone.timer += dt;
    }
}

void MenuCalendar::DisappearStep(CalendarStone& stone, float dt)
{
    if (stone.timer == 0.0f) {
        StartEffect(*_effects, stone.innerEffect, float(stone.effectX), float(stone.effectY));
        stone.alpha = 1.0f;
        stone.edge->StopTravellers();
        if (!stone.disappearSound.empty())
            PlayWidgetSample(stone.disappearSound);
    } else {
        // The stone fades out at twice the pace of the transition: timer 1.75 gives 0.5 and alpha
        // reaches zero at 3.5. It turns Hidden only after 7.
        stone.alpha = 1.0f - std::clamp(2.0f * stone.timer / kTransition, 0.0f, 1.0f);
    }
    if (kTransition < stone.timer) {
        stone.timer = 0.0f;
        stone.state = Hidden;
    } else {
        stone.timer += dt;
    }
}

void MenuCalendar::StepState(CalendarStone& stone, float dt)
{
    switch (stone.state) {
    case Appearing:
        AppearStep(stone, dt);
        break;
    case Disappearing:
        DisappearStep(stone, dt);
        break;
    case Shown:
        // Only a shown stone runs its edge effect.
        stone.edge->Update(dt);
        break;
    case Hidden:
        break;
    }
}

void MenuCalendar::Update(float dt)
{
    if (_disappearing) {
        _sequenceTimer += dt;
        // One stone disappears per second, keys 0 to 7. The timer is not reset after key 7, so the
        // sequence ends 10 s after that stone started; from a timer of 0 that is 18 s in all.
        if (_sequenceTimer >= 1.0f) {
            if (_sequenceIndex <= 7) {
                SetState(_sequenceIndex, Disappearing);
                _sequenceTimer = 0.0f;
                ++_sequenceIndex;
            } else if (_sequenceTimer >= 10.0f) {
                _sequenceIndex = 0;
                _disappearing = false;
            }
        }
    }
    // The light is cleared each frame before any stone steps.
    CalendarLight::Instance().Clear();
    for (auto& [key, stone] : _stones)
        StepState(stone, dt);
}

void MenuCalendar::ShowStones(int count, bool appear, bool replay)
{
    const PlayerInfo& player = g_GameInfo.getActivePlayer();
    ShowStones(count, appear, replay, StoneProgress{player.cycle, player.stage, player.maxStage});
}

void MenuCalendar::ShowStones(int count, bool appear, bool replay, const StoneProgress& progress)
{
    EdgeTraveller::StopAll();
    if (!replay) {
        // In the first cycle, keys below count - 1 are shown, key count - 1 is appearing or
        // hidden, and the rest are hidden. Count 3 with appear shows 0 and 1, starts 2 and hides 3
        // to 7. A count below 1 is taken as 1.
        if (progress.cycle == 1 && count <= 8) {
            count = std::max(count, 1);
            for (int key = 0; key <= count - 2; ++key)
                SetState(key, Shown);
            SetState(count - 1, appear ? Appearing : Hidden);
            for (int key = count; key <= 7; ++key)
                SetState(key, Hidden);
        } else {
            // In later cycles, or with counts over 8, every loaded stone is shown at once and no
            // new stones are created.
            for (auto& [key, stone] : _stones) {
                stone.state = Shown;
                stone.timer = 0.0f;
            }
        }
        return;
    }
    // On replay, n is 7 after the first cycle and maxStage - 1 otherwise. Keys below n are shown,
    // keys n to 6 are hidden, and then the animated stone is overridden. Cycle 1, maxStage 4 and
    // count 2 show 0 and 1, hide 3 to 6 and set 2 appearing.
    const int n = progress.cycle > 1 ? 7 : progress.maxStage - 1;
    for (int key = 0; key <= std::min(n, 8) - 1; ++key)
        SetState(key, Shown);
    for (int key = std::max(n, 0); key <= 6; ++key)
        SetState(key, Hidden);
    const int animated = count == -1 ? 7 : count;
    // A count of -1 stands for key 7. An out-of-range count is logged and leaves the keys as just
    // set.
    if (animated < 0 || animated > 7) {
        LogError("Main menu: no calendar stone " + std::to_string(count) + " to show");
        return;
    }
    SetState(animated, appear ? Appearing : Hidden);
}

void MenuCalendar::StartDisappearing()
{
    if (_disappearing)
        return;
    // Every loaded stone goes back to Shown with timer 0, so each later disappearance runs from
    // full alpha.
    for (auto& [key, stone] : _stones) {
        stone.timer = 0.0f;
        stone.state = Shown;
    }
    _disappearing = true;
}

void MenuCalendar::AppearStone(int index)
{
    // An index of 9 animates key 7.
    SetState(std::clamp(index, 0, 7), Appearing);
}

void MenuCalendar::InterruptDisappearing()
{
    if (!_disappearing)
        return;
    for (auto& [key, stone] : _stones) {
        if (stone.state == Hidden)
            continue;
        // A stone still at timer 0 fires its starting effect and sound here, and a later one gets
        // its end alpha. A shown stone's edge effect runs for 999 s. The stone is then forced
        // Hidden regardless.
        StepState(stone, kInterruptStep);
        stone.timer = 0.0f;
        stone.state = Hidden;
    }
    // The next sequence disappears its first stone 0.15 s after it starts.
    _sequenceTimer = 0.85f;
    _sequenceIndex = 0;
    _disappearing = false;
}

void MenuCalendar::InterruptAppearing()
{
    for (auto& [key, stone] : _stones) {
        // Transitioning stones get their timer pushed past the end. The next Update then turns
        // appearing stones Shown, sending the message, and disappearing stones Hidden.
        if (stone.state != Hidden)
            StepState(stone, kInterruptStep);
    }
}

void MenuCalendar::Draw()
{
    if (_base) {
        _base->Bind();
        _base->DrawAt(GamePoint{_baseX, _baseY});
    }
    // Keys missing from the map are skipped.
    for (int key : kDrawOrder) {
        const auto found = _stones.find(key);
        if (found != _stones.end())
            found->second.Draw();
    }
    _effects->DrawAll();
    CalendarLight::Instance().Draw();
}

} // namespace MainMenu
