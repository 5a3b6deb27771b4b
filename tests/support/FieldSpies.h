#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "game/field/FieldTutor.h"
#include "game/field/GameField.h"

// A decided level is only reported (true: lost); no end-of-level sequence starts.
class LevelEndSpy : public GameField::LevelEnding {
public:
    explicit LevelEndSpy(std::function<void(bool lost)> seen) : _seen(std::move(seen)) {}
    void Start(GameField&, bool lost) override { _seen(lost); }

private:
    std::function<void(bool)> _seen;
};

// A tutor that opens no window and shows no hint; it only reports the triggers it is given.
class TutorSpy : public FieldTutor {
public:
    TutorSpy(GameField& field, std::function<void(int trigger)> seen) : FieldTutor(field), _seen(std::move(seen)) {}
    void CheckTutorial(int trigger, int) override { _seen(trigger); }
    void ShowHint() override {}

private:
    std::function<void(int)> _seen;
};
