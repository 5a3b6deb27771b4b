#pragma once

#include "foundation/FloatPoint.h"
#include "foundation/GamePoint.h"
#include "foundation/KeyTrack.h"

#include <array>
#include <memory>
#include <vector>

class EffectList;
class RectangleTexture;

namespace Map {

// One collected bonus flying back from its slot to its level at the start of a new cycle.
struct BonusFlyer {
    BonusFlyer();

    FloatPoint position{0.0f, 0.0f}; // top-left of the 40 x 40 icon
    KeyTrack _size;
    float _scale = 1.0f;
    bool _flying = false;
    // Landed: a flyer starts only once, however quickly it lands.
    bool _landed = false;
    int _slot = 0;
    float _delay = 0.0f;
    float _time = 0.0f;
    GamePoint _target{0, 0};
};

// The bonuses of every level of the eight countries fly from four slots back to their levels, whose
// progress is cleared, when the player starts a new cycle.
class BonusRestoring {
public:
    // The bursts land in the list; the picture holds the four bonus icons.
    BonusRestoring(std::shared_ptr<EffectList> bursts, RectangleTexture* bonuses);

    void Start();
    void Update(float dt);
    void Draw();

    bool IsRestoring() const { return _restoringBonuses; }
    const std::vector<BonusFlyer>& Flyers() const { return _bonusFlyers; }
    const std::array<int, 4>& SlotCounters() const { return _slotCounters; }
    // The slot of a bonus kind: kinds 1 and 3 change places.
    static int SlotOfKind(int kind);

private:
    bool _restoringBonuses = false;
    std::vector<BonusFlyer> _bonusFlyers;
    std::array<int, 4> _slotCounters{};
    std::shared_ptr<EffectList> _burstEffects;
    RectangleTexture* _bigBonusTexture = nullptr;
};

} // namespace Map
