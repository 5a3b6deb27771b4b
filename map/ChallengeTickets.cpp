/*
 * Keeps one challenge ticket per country, keyed by the number of that country's first challenge.
 * Load fills a ticket from an XML item. Refresh compares the active player's challenge list with
 * the previous snapshot and picks each ticket's state: hidden, sliding in or shown. Recount
 * tallies the entries equal to 2 in each country's range. Update moves a sliding ticket along a
 * curve from its hide spot to its rest spot, and Draw paints it. Reveal forges a fresh opening for
 * one country and sets _skipReload so that the next Refresh keeps the forged snapshots.
 */
#include "map/ChallengeTickets.h"

#include "map/MapCommon.h"
#include "profile/PlayerInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <cmath>

namespace Map {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kChallengeCount = 86;

struct CountryKey {
    const char* tag;
    int first;
};
// A country's challenges run from its first number up to first plus its level count. Recount and
// Refresh rely on these starts being unique.
constexpr CountryKey kKeys[kCountryCount] = {{"america", 0},      {"italy", 6},  {"england", 14}, {"china", 26},
                                             {"scandinavia", 38}, {"japan", 50}, {"greece", 62},  {"africa", 74}};

// An out-of-range index reads as 0, so a short or empty list behaves as all hidden.
int Entry(const std::vector<int>& list, int index)
{
    return index >= 0 && index < int(list.size()) ? list[std::size_t(index)] : 0;
}

} // namespace

ChallengeTicket::ChallengeTicket()
{
    // The curve overshoots to 1.2 at 0.7 and settles at 1.0, so a sliding ticket passes its rest
    // spot and springs back.
    _curve.AddKey(0.0f, 0.0f);
    _curve.AddKey(0.7f, 1.2f);
    _curve.AddKey(1.0f, 1.0f);
}

void ChallengeTicket::Update(float dt)
{
    // Only a loaded ticket in the appearing state moves.
    if (!_used || _state != 1)
        return;
    // The slide starts only after more than two seconds of accumulated dt.
    if (_delay <= 2.0f) {
        _delay += dt;
        return;
    }
    // _time is exactly zero only on the first slide frame, so the sound plays once per slide.
    // Refresh resets _time to zero for the next slide.
    if (_time == 0.0f)
        PlayWidgetSample("challengeTicket");
    _time += dt;
    // The curve is sampled at twice the time, so the half-second slide covers keys 0..1. For
    // example, at _time 0.35 the sample point is 0.7, c is 1.2, and the ticket sits 20% beyond
    // _pos.
    const float c = _curve.GetValue(2.0f * _time);
    _current = FloatPoint{float(_hidePos.x) + c * float(_pos.x - _hidePos.x),
                          float(_hidePos.y) + c * float(_pos.y - _hidePos.y)};
    // The tilt shrinks to zero as c reaches 1. While c overshoots, it briefly takes the opposite
    // sign.
    _angle = _hideAngle * (1.0f - c);
    // Clearing _delay here lets a later slide wait its two seconds again.
    if (_time >= 0.5f) {
        _state = 2;
        _time = 0.0f;
        _delay = 0.0f;
    }
}

void ChallengeTicket::DrawText() const
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.PushMatrix();
    // The text offset is relative to the current transform, so each caller first translates to the
    // ticket.
    Translate(float(_textX), float(_textY));
    RotateZ(_textAngle);
    device.SetFont("Albertus_Medium14");
    // For example, 3 done out of 12 prints "3/12".
    device.DrawText(0, 0, std::to_string(_done) + "/" + std::to_string(_denominator), _textScale, _align, false);
    device.PopMatrix();
}

void ChallengeTicket::Draw() const
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    if (_state == 2) {
        DrawPicture(_texture, _pos.x, _pos.y);
        device.PushMatrix();
        Translate(float(_pos.x), float(_pos.y));
        DrawText();
        device.PopMatrix();
    } else if (_state == 1 && _current.x != 0.0f && _current.y != 0.0f) {
        device.PushMatrix();
        Translate(_current.x, _current.y);
        RotateZ(_angle);
        DrawPicture(_texture, 0, 0);
        SetAdditive(true);
        // Over the half-second slide the star glow rises to 255 at 0.25 s and falls back to 0.
        SetWhiteAlpha(int(std::sin(2.0f * kPi * _time) * 255.0f));
        DrawPicture(_star, 0, 0);
        SetAdditive(false);
        ResetColor();
        DrawText();
        device.PopMatrix();
    }
}

int ChallengeTickets::FirstChallenge(const std::string& tag)
{
    // An unknown tag gives -1, and callers reject it.
    for (const CountryKey& key : kKeys)
        if (tag == key.tag)
            return key.first;
    return -1;
}

std::string& ChallengeTickets::LastPlayer()
{
    // This function-local static is shared by every ChallengeTickets instance.
    static std::string name;
    return name;
}

ChallengeTickets::ChallengeTickets() = default;

int ChallengeTickets::CountryLevels(int firstChallenge) const
{
    // A first number that no country owns gives 0 levels, so Recount counts nothing for it.
    for (int i = 0; i < kCountryCount; ++i)
        if (kKeys[i].first == firstChallenge)
            return kCountryLevels[i];
    return 0;
}

void ChallengeTickets::Load(const TiXmlElement& item)
{
    const TiXmlElement* attributes = item.FirstChildElement("attributes");
    const std::string tag = ItemString(attributes, "tag");
    const int first = FirstChallenge(tag);
    if (first < 0) {
        LogError("Map challenge ticket: no country \"" + tag + "\"");
        return;
    }
    // operator[] creates the ticket if it is absent. A repeated tag overwrites the earlier item.
    ChallengeTicket& ticket = _tickets[first];
    ticket._texture = ItemTexture(&item);
    ticket._star = ItemTexture(attributes, "star");
    ticket._pos = ItemPoint(item, "pos");
    const TiXmlElement* hide = item.FirstChildElement("hidepos");
    ticket._hidePos = GamePoint{ItemInt(hide, "x"), ItemInt(hide, "y")};
    ticket._hideAngle = ItemFloat(hide, "angle");
    const TiXmlElement* text = item.FirstChildElement("textattr");
    ticket._textX = ItemInt(text, "x_t");
    ticket._textY = ItemInt(text, "y_t");
    ticket._align = ItemInt(text, "align");
    ticket._textAngle = ItemFloat(text, "angle");
    ticket._textScale = ItemFloat(text, "scale", 1.0f);
    ticket._denominator = ItemInt(attributes, "denominator");
    // The ticket stays hidden until a Refresh decides its state.
    ticket._used = true;
    ticket._state = 0;
}

void ChallengeTickets::Recount()
{
    for (auto& [first, ticket] : _tickets) {
        ticket._done = 0;
        // This counts entries equal to 2 in [first, first + levels). For example, entries 2, 2, 1
        // give _done 2.
        for (int i = first; i < first + CountryLevels(first); ++i)
            if (Entry(_current, i) == 2)
                ++ticket._done;
    }
}

void ChallengeTickets::Refresh()
{
    const PlayerInfo& player = ActivePlayer();
    // Reveal has already set both snapshots, so the flag is consumed once and the lists are left
    // as they are.
    if (_skipReload) {
        _skipReload = false;
    } else if (player.name != LastPlayer()) {
        LastPlayer() = player.name;
        _current = player.challenges;
        _previous = _current;
    } else {
        // For the same player, the current list shifts into previous before the fresh list is
        // read.
        _previous = _current;
        _current = player.challenges;
    }
    // With no completed challenges, every ticket is hidden and _done is not recomputed.
    if (player.completedChallenges <= 0) {
        for (auto& entry : _tickets) {
            entry.second._state = 0;
            entry.second._time = 0.0f;
        }
        return;
    }
    bool newlyDone = false;
    // Only when exactly one challenge is completed does an entry that went from 1 to 2 make every
    // ticket with a nonzero first entry slide in.
    if (player.completedChallenges == 1)
        for (std::size_t i = 0; i < _current.size(); ++i)
            if (_current[i] == 2 && Entry(_previous, int(i)) == 1)
                newlyDone = true;
    // The map is ordered by key, so the loop stops at the first key of 86 or more.
    for (auto& [first, ticket] : _tickets) {
        if (first >= kChallengeCount)
            break;
        if (Entry(_current, first) == 0) {
            ticket._state = 0;
            ticket._time = 0.0f;
            continue;
        }
        // A first challenge that went from 0 to 1 slides its ticket in. Any other nonzero entry
        // shows the ticket at rest.
        const bool opened = Entry(_current, first) == 1 && Entry(_previous, first) == 0;
        ticket._state = opened || newlyDone ? 1 : 2;
        ticket._time = 0.0f;
    }
    Recount();
}

void ChallengeTickets::Reveal(int countryNumber)
{
    if (countryNumber < 1 || countryNumber > kCountryCount)
        return;
    // Country 1 maps to kKeys[0].
    const int first = kKeys[countryNumber - 1].first;
    _previous = _current;
    _current = ActivePlayer().challenges;
    if (first < int(_previous.size()))
        _previous[std::size_t(first)] = 0;
    if (first < int(_current.size()))
        _current[std::size_t(first)] = 1;
    // With the flag set, Refresh sees the forged 0 to 1 change and starts the slide, provided the
    // player has completed challenges.
    _skipReload = true;
    Refresh();
}

void ChallengeTickets::Update(float dt)
{
    for (auto& entry : _tickets)
        entry.second.Update(dt);
}

void ChallengeTickets::Draw()
{
    // Tickets draw in ascending first-challenge order.
    for (const auto& entry : _tickets)
        entry.second.Draw();
}

} // namespace Map
