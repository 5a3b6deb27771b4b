#pragma once

#include "game/field/FieldController.h"

// The pause before a level: after 0.8 s the field gets "InitLevelView", "Start" and "SetActive" 1.
class RunStart : public FieldController {
public:
    explicit RunStart(GameField& field);
    ~RunStart() override;
    void Update(float seconds) override { _progress += seconds; }
    bool IsFinished() override { return _progress >= DURATION; }

    static constexpr float DURATION = 0.8f;
};
