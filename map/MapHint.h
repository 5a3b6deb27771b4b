#pragma once

#include "foundation/GamePoint.h"
#include "foundation/KeyTrack.h"

#include <string>

class FormattedText;

namespace Map {

// A framed hint on the map with a bouncing arrow: it waits, shows for its time and fades out.
class MapHint {
public:
    MapHint(const GamePoint& point, const GamePoint& arrow, int arrowAngle, const std::string& textId, float duration,
            const GamePoint& offset);

    void Set(const GamePoint& point, const GamePoint& arrow, int arrowAngle, const std::string& textId, float duration,
             float delay, const GamePoint& offset);
    void Show(bool visible);
    // False when the arrow already stands there; else the arrow glides there over the seconds.
    bool MoveTo(const GamePoint& target, float duration);
    void Interrupt();
    void Update(float dt);
    void Draw();

    bool IsVisible() const { return _visible; }
    bool IsMoving() const { return _moving; }
    float GetTime() const { return _time; }
    float GetDelay() const { return _delay; }
    const GamePoint& GetArrow() const { return _arrow; }
    const GamePoint& GetPoint() const { return _point; }
    const std::string& GetTextId() const { return _textId; }
    // The visibility (0..1) the drawing uses at the current time.
    float Visibility() const;

private:
    GamePoint _point;
    GamePoint _arrow;
    int _arrowAngle = 0;
    float _duration = -1.0f;
    bool _moving = false;
    float _moveDuration = 0.0f;
    float _moveTime = 0.0f;
    GamePoint _moveFrom{0, 0};
    GamePoint _moveTo{0, 0};
    bool _visible = false;
    float _delay = 0.0f;
    float _time = 0.0f;
    GamePoint _offset{0, 0};
    FormattedText* _text = nullptr;
    std::string _textId;
    KeyTrack _envelope;
};

} // namespace Map
