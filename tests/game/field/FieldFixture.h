#pragma once

// One field on a small board for the field's tests: the player and the controllers start clean, whatever
// the field plays or shows is recorded, and the board is laid out from rows of letters.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/board/SquareKinds.h"
#include "game/field/FieldEffects.h"
#include "game/field/GameField.h"
#include "gui/ControllerManager.h"
#include "profile/GameInfo.h"
#include "tests/game/board/BoardFixture.h"

// What a field played and showed, in order.
struct FieldRecord {
    std::vector<std::string> samples;
    std::vector<std::string> tracks;         // "+id" played, "-id" stopped
    std::vector<std::string> calls;          // "fade out <id> over <seconds>"
    std::vector<std::string> texts;          // score and combo texts
    std::vector<std::string> boxes;          // "caption: text"
    std::vector<std::array<int, 4>> frames;  // move hint frames: x, y, width, height
    std::vector<int> buttons;                // bonus flights started, by button
    std::vector<std::string> particles;      // "name x y"
    int flown = 0;
    int cracked = 0;

    int Count(const std::string& sample) const { return int(std::count(samples.begin(), samples.end(), sample)); }
    bool Played(const std::string& sample) const { return Count(sample) > 0; }
};

// Records instead of playing or drawing; squares that leave the board and bonus flights end as by default.
class RecordingFieldEffects : public FieldEffects {
public:
    explicit RecordingFieldEffects(FieldRecord& record) : _record(record) {}

    void PlaySample(const std::string& id) override { _record.samples.push_back(id); }
    void ShowMessageBox(const std::string& caption, const std::string& text) override
    {
        _record.boxes.push_back(caption + ": " + text);
    }
    void FlyAway(std::unique_ptr<Square> square, float vx, float vy, float spin) override
    {
        ++_record.flown;
        FieldEffects::FlyAway(std::move(square), vx, vy, spin);
    }
    void Crack(std::unique_ptr<Square> square, int dirA, int dirB) override
    {
        ++_record.cracked;
        FieldEffects::Crack(std::move(square), dirA, dirB);
    }
    void Particle(const std::string& name, int x, int y) override
    {
        _record.particles.push_back(name + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void ScoreText(const std::string& text, int, int, int, bool) override { _record.texts.push_back(text); }
    void ComboText(const std::string& name, int, int) override { _record.texts.push_back(name); }
    void HintFrame(int x, int y, int width, int height, float) override { _record.frames.push_back({x, y, width, height}); }
    void PlayTrack(const std::string& id) override { _record.tracks.push_back("+" + id); }
    void StopTrack(const std::string& id) override { _record.tracks.push_back("-" + id); }
    void FadeInTrack(const std::string&, float) override {}
    void FadeOutTrack(const std::string& id, float seconds) override
    {
        _record.calls.push_back("fade out " + id + " over " + std::to_string(seconds));
    }
    void FadeOutAllTracks(float) override {}
    void SetTrackVolume(const std::string&, int) override {}
    void SetVolumes(int, int) override {}
    void BonusToButton(GameField& field, int kind, int fromX, int fromY, int button) override
    {
        _record.buttons.push_back(button);
        FieldEffects::BonusToButton(field, kind, fromX, fromY, button);
    }

private:
    FieldRecord& _record;
};

// What a loaded level brings for a challenge play: mode 1 beat the time, 2 beat the moves within `movesLimit`;
// `element` when the level has a "Challenge" element, which shows the challenge's star.
inline LevelData ChallengeLevel(int mode, float movesLimit = 0.0f, bool element = false)
{
    LevelData level;
    level.challengeMode = mode;
    level.movesLimit = movesLimit;
    level.hasChallenge = element;
    return level;
}

// A level to play, `seconds` long, with no tip before one is asked for. The field's UseLevel takes it before
// the board is laid out, since a level sets the board's outline.
inline LevelData PlayedLevel(float seconds = 100.0f)
{
    LevelData level;
    level.levelTime = seconds;
    level.levelTimeInFile = seconds;
    level.tipTime = 1.0e9f;
    return level;
}

// The player's moves that made lines, counted one by one as the game counts them.
inline void CountMoves(GameField& field, int moves)
{
    for (int i = 0; i < moves; ++i)
        field.CountMove();
}

// A field named `name` with recording effects and a fresh active player; its observer is listed from the
// start. Derived fixtures seed the random numbers and lay out the board in their SetUp.
class FieldFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit FieldFixture(std::string name = "Field") : _name(std::move(name)) {}

    void SetUp() override { StartField(); }
    void TearDown() override { EndField(); }

    // The effects a field of the fixture plays and shows through; none keeps those the field was made with.
    virtual std::unique_ptr<FieldEffects> MakeEffects(GameField&)
    {
        return std::make_unique<RecordingFieldEffects>(_record);
    }

    // Another field made as the fixture's own is made: its effects set and its observer listed. For a test
    // that needs a second field beside the fixture's.
    std::unique_ptr<GameField> MakeField(const std::string& name)
    {
        auto field = std::make_unique<GameField>(name);
        if (std::unique_ptr<FieldEffects> effects = MakeEffects(*field))
            field->SetEffects(std::move(effects));
        g_ControllerManager.AcceptNew();
        return field;
    }

    // The fixture's field made again from scratch, for a table that plays each case on a fresh field: the
    // old one goes first with the controllers it leaves, and the player starts afresh.
    void RenewField()
    {
        EndField();
        StartField();
    }

    // Frames of the controllers alone, `step` seconds each.
    static void Run(int frames, float step = kFrame)
    {
        for (int i = 0; i < frames; ++i) {
            g_ControllerManager.AcceptIfDirty();
            g_ControllerManager.Update(step);
        }
    }

    // The board from rows of letters, the top row first (see LayOutBoard): plain chips of `colours` colours,
    // the board's lower-left corner at (origin, origin).
    void Build(const std::vector<std::string>& rows, std::initializer_list<std::pair<char, int>> legend,
               int colours = 5, int origin = 100, const std::function<void(Square&, char)>& dress = {})
    {
        LayOutBoard(_field->Board(), rows, legend, colours, origin, dress);
    }

    int KindAt(int x, int y) const
    {
        const Square* square = _field->Board().GetSquare(x, y);
        return square ? square->_kind : KIND_NONE;
    }

    int Count(const std::string& sample) const { return _record.Count(sample); }
    bool Played(const std::string& sample) const { return _record.Played(sample); }

    std::string _name;
    FieldRecord _record;
    std::unique_ptr<GameField> _field;

private:
    void StartField()
    {
        g_GameInfo.getActivePlayer() = PlayerInfo();
        g_GameInfo.setScore(0);
        _field = MakeField(_name);
    }

    void EndField()
    {
        _field.reset();
        Run(5);
        g_GameInfo.getActivePlayer() = PlayerInfo();
    }
};
