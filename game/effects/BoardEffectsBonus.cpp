// The game's field effects show the bonus flights and the sun.
#include "game/effects/BoardEffects.h"

#include "game/effects/BoardLightEffects.h"
#include "game/field/BonusMover.h"
#include "game/field/GameField.h"
#include "game/field/SunEffects.h"
#include "gui/ControllerManager.h"

void BoardEffects::BonusToButton(GameField& field, int kind, int fromX, int fromY, int button)
{
    // The flight ends at the screen point of the chosen bonus button.
    const BonusPanel::BonusButton& target = field.Bonuses().Button(button);
    AddController(new BonusMover(float(fromX), float(fromY), target.x, target.y, kind, field));
}

void BoardEffects::ArtefactToSlot(GameField& field, int kind, int fromX, int fromY, int toX, int toY)
{
    AddController(new ArtefactMover(kind, float(fromX), float(fromY), float(toX), float(toY), field));
}

void BoardEffects::ChipsToSun(GameField& field, const std::vector<GamePoint>& cells)
{
    AddController(new ChipSunEnergy(cells, field));
}

void BoardEffects::SunRing(float speed, unsigned colour, float step)
{
    // The leading :: names the effect class, which this member function would otherwise hide.
    AddController(new ::SunRing(_field, speed, colour, step));
}

void BoardEffects::StopOldestLightning()
{
    // Stops only the first unfinished Flash in the order of RunningEffects; with none running
    // nothing happens.
    for (GameEffect* effect : RunningEffects()) {
        auto* bolt = dynamic_cast<Flash*>(effect);
        if (bolt && !bolt->IsFinished()) {
            bolt->Stop();
            return;
        }
    }
}
