/*
 * Alternates calm and gust periods of equal length "durat" and pushes the gust's force into the
 * petals it collected at construction.
 */
#include "game/backgrounds/SE_Wind.h"

#include "foundation/XmlReaders.h"
#include "game/backgrounds/SE_Petal.h"

#include <cmath>

SE_Wind::SE_Wind(const TiXmlElement& element, const std::vector<Sprite*>& earlier) : Sprite(element)
{
    ReadAttributeFloat(&element, "v", &_v);
    ReadAttributeFloat(&element, "t", &_t);
    ReadAttributeFloat(&element, "durat", &_duration);
    ReadAttributeFloat(&element, "force", &_force);
    // Only sprites whose type string is "Petal" are kept and cast; the cast relies on that string
    // matching the class.
    for (Sprite* sprite : earlier)
        if (sprite->GetType() == "Petal")
            _petals.push_back(static_cast<SE_Petal*>(sprite));
}

void SE_Wind::Update(float dt)
{
    _time += dt;
    if (!_gust) {
        if (_time >= _duration) {
            _gust = true;
            _time = 0.0f;
        }
        return;
    }
    // Only the positive half of the sine blows. For example, force 2, v 1, t 1 at time π/2 give 2.
    float force = _force * _v * std::sin(_t * _time);
    if (force < 0.0f)
        force = 0.0f;
    if (_time >= _duration) {
        _time = 0.0f;
        _gust = false;
        // The last gust step sets every petal's wind to 0, since calm steps set nothing.
        force = 0.0f;
    }
    for (SE_Petal* petal : _petals)
        petal->SetWind(force);
}
