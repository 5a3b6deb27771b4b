#pragma once

#include "game/field/FieldEffects.h"

class GameField;

// The field effects of the game: squares leaving the board become effects drawn on the field. Calls it
// cannot show yet keep the quiet behaviour of FieldEffects.
class BoardEffects : public FieldEffects {
public:
    explicit BoardEffects(GameField& field) : _field(field) {}

    void FlyAway(std::unique_ptr<Square> square, float vx, float vy, float spin) override;
    void Crack(std::unique_ptr<Square> square, int dirA, int dirB) override;
    // Bonus squares and artefact pieces fly to their places (BonusMover.cpp); chips fly into the sun and
    // rings flash around it (SunEffects.cpp).
    void BonusToButton(GameField& field, int kind, int fromX, int fromY, int button) override;
    void ArtefactToSlot(GameField& field, int kind, int fromX, int fromY, int toX, int toY) override;
    void ChipsToSun(GameField& field, const std::vector<GamePoint>& cells) override;
    void SunRing(float speed, unsigned colour, float step) override;
    void StopOldestLightning() override;
    void ObjectBreaks(int x, int y, int look) override;
    void Particle(const std::string& name, int x, int y) override;
    // Scores shrink away; multipliers grow with the cascade count and leave sparks.
    void ScoreText(const std::string& text, int x, int y, int sizeStep, bool endsSmall) override;
    // The picture "#" + name + "Tex", or the name as text when there is none.
    void ComboText(const std::string& name, int x, int y) override;
    // Two announcement lines over the board's middle, the stage name a little after the level.
    void LevelTitle(const std::string& first, const std::string& second) override;
    void HintFrame(int x, int y, int width, int height, float duration) override;
    void FlyAwayGlowing(std::unique_ptr<Square> square, float vx, float vy, float spin) override;
    void Lightning(int x1, int y1, int x2, int y2, float speed) override;
    void ContourLighting(float speed) override;
    void LockSway(int x, int y) override;
    // The picture "#GoText" (or the word itself without it) turning in at the board's middle, after `delay`.
    void GoText(float delay) override;
    // Garbage that reached the bottom drops out of the screen from its screen point.
    void DebrisAway(int x, int y) override;
    void FieldDisappearance(float speed) override;

    // The board fades in after `start` seconds, in the given mode.
    void FieldAppearance(float speed, float start, int mode) override;

    // For FieldEffects::SetMaker: every field made from now on gets these effects.
    static std::unique_ptr<FieldEffects> Make(GameField& field);

    // Gravity of a thrown square, pixels per second squared (y up).
    static constexpr float kThrowGravity = -900.0f;

private:
    GameField& _field;
};
