#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GamePoint.h"
#include "game/board/Square.h"

class GameEffect;
class GameField;

// What a field shows and plays besides the board itself: sounds, the message box, destroyer animations,
// rising texts and particles. This default plays the sounds and lets squares that leave the board go at
// once; the field effects of the game replace the drawing parts, tests record every call.
class FieldEffects {
public:
    FieldEffects() = default;
    FieldEffects(const FieldEffects&) = delete;
    FieldEffects& operator=(const FieldEffects&) = delete;
    virtual ~FieldEffects() = default;

    virtual void PlaySample(const std::string& id);
    virtual void ShowMessageBox(const std::string& caption, const std::string& text);

    // A matched chip flies off the board (speeds in pixels per second, spin in degrees per second).
    virtual void FlyAway(std::unique_ptr<Square> square, float vx, float vy, float spin);
    // A square cracks where it stands; dirA, dirB give the blast direction of a bomb (0, 0 otherwise).
    virtual void Crack(std::unique_ptr<Square> square, int dirA, int dirB);
    // Look 0 single box, 1 double box, 2 time bomb, 3 garbage, at a screen point.
    virtual void ObjectBreaks(int /*x*/, int /*y*/, int /*look*/) {}
    virtual void Particle(const std::string& /*name*/, int /*x*/, int /*y*/) {}
    // "+15" (size step 0, ending small), "x3" (the cascade count, at most 7, as the size step).
    virtual void ScoreText(const std::string& /*text*/, int /*x*/, int /*y*/, int /*sizeStep*/, bool /*endsSmall*/) {}
    // "Chain1".."Chain3" with the texture "#" + name + "Tex".
    virtual void ComboText(const std::string& /*name*/, int /*x*/, int /*y*/) {}
    // The cells of a group of four or more carry their energy to the sun; without the flight it arrives
    // at once.
    virtual void ChipsToSun(GameField& field, const std::vector<GamePoint>& cells);
    // The oldest lightning bolt still shown goes out.
    virtual void StopOldestLightning() {}
    virtual void FieldAppearance(float /*speed*/, float /*start*/, int /*mode*/) {}
    // The board fades out at the end of a level.
    virtual void FieldDisappearance(float /*speed*/) {}

    // Music tracks (the sound system by default).
    virtual void PlayTrack(const std::string& id);
    virtual void StopTrack(const std::string& id);
    virtual void FadeInTrack(const std::string& id, float seconds);
    virtual void FadeOutTrack(const std::string& id, float seconds);
    virtual void FadeOutAllTracks(float seconds);
    virtual void SetTrackVolume(const std::string& id, int volume);
    virtual int SoundVolume() const;
    virtual void SetVolumes(int music, int sound);

    // The flights of collected squares: a bonus square to its button, an artefact piece to its place in
    // the artefact picture (from its cell's lower-left corner to the place's), debris falling off the board.
    // Without the flying effects they arrive at once.
    virtual void BonusToButton(GameField& field, int kind, int fromX, int fromY, int button);
    virtual void ArtefactToSlot(GameField& field, int kind, int fromX, int fromY, int toX, int toY);
    virtual void DebrisAway(int /*x*/, int /*y*/) {}
    // Ambient board effects of the observer.
    virtual void ContourLighting(float /*speed*/) {}
    virtual void SunRing(float /*speed*/, unsigned /*colour*/, float /*scale*/) {}
    // The chain of a locked chip sways after a click.
    virtual void LockSway(int /*x*/, int /*y*/) {}
    // The "Go" text, shown `delay` seconds from now.
    virtual void GoText(float /*delay*/) {}
    // The level title: the line with the level number and the stage name.
    virtual void LevelTitle(const std::string& /*first*/, const std::string& /*second*/) {}
    // A matched chip thrown off while it shrinks in a glow.
    virtual void FlyAwayGlowing(std::unique_ptr<Square> square, float vx, float vy, float spin)
    {
        FlyAway(std::move(square), vx, vy, spin);
    }
    // A lightning bolt between two screen points until the field stops its "Flash" effects.
    virtual void Lightning(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, float /*speed*/) {}

    // The move hint frame around two cells (screen rectangle), gone after `duration` seconds.
    virtual void HintFrame(int /*x*/, int /*y*/, int /*width*/, int /*height*/, float /*duration*/) {}

    // What every new field gets; without a maker (or with null) this quiet default.
    using Maker = std::unique_ptr<FieldEffects> (*)(GameField& field);
    static void SetMaker(Maker maker) { s_maker = maker; }
    static std::unique_ptr<FieldEffects> Make(GameField& field);

    // The running effects of the field in order of creation; they register and leave themselves.
    void AddEffect(GameEffect* effect);
    void RemoveEffect(GameEffect* effect);
    const std::list<GameEffect*>& RunningEffects() const { return _running; }
    // Layers 1, 2 and 3 in turn, each in order of creation, in white faded by the field's alpha (0 .. 1).
    void DrawEffects(float fieldAlpha);

private:
    static Maker s_maker;
    std::list<GameEffect*> _running;
};
