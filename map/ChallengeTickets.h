#pragma once

#include "foundation/FloatPoint.h"
#include "foundation/GamePoint.h"
#include "foundation/KeyTrack.h"
#include "widgets/WidgetTexture.h"

#include <map>
#include <string>
#include <vector>

class RectangleTexture;
class TiXmlElement;

namespace Map {

// One country's challenge ticket: how many of its challenges are done, sliding in when the first opens.
struct ChallengeTicket {
    ChallengeTicket();
    void Update(float dt);
    void Draw() const;

    bool _used = false;
    int _state = 0; // 0 hidden, 1 appearing, 2 shown
    int _done = 0;
    int _align = 0;
    float _textAngle = 0.0f;
    float _textScale = 1.0f;
    int _textX = 0;
    int _textY = 0;
    int _denominator = 0;
    GUI::WidgetTexture _texture;
    GUI::WidgetTexture _star;
    GamePoint _pos{0, 0};
    GamePoint _hidePos{0, 0};
    float _hideAngle = 0.0f;
    float _angle = 0.0f;
    FloatPoint _current{0.0f, 0.0f};
    float _time = 0.0f;
    float _delay = 0.0f;
    KeyTrack _curve;

private:
    void DrawText() const;
};

// The challenge tickets of the eight countries, by the number of each country's first challenge.
class ChallengeTickets {
public:
    // The country keys of "challengeTicket" items and their first challenge numbers.
    static int FirstChallenge(const std::string& tag);

    ChallengeTickets();

    void Load(const TiXmlElement& item);
    void Refresh();
    void Recount();
    // Developer key: the country (1..8) gets its first challenge newly opened, and its ticket slides in.
    void Reveal(int countryNumber);
    void Update(float dt);
    void Draw();

    const std::map<int, ChallengeTicket>& Tickets() const { return _tickets; }
    ChallengeTicket& Ticket(int firstChallenge) { return _tickets[firstChallenge]; }
    // The player whose list was read last by any ticket set; empty at the start (tests put it back).
    static std::string& LastPlayer();

private:
    int CountryLevels(int firstChallenge) const;

    std::map<int, ChallengeTicket> _tickets;
    std::vector<int> _current;
    std::vector<int> _previous;
    bool _skipReload = false;
};

} // namespace Map
