/*
 * Ends a level: EndLevelManager stops input as it is built, works out the time bonus, logs the
 * level and, for a won level, writes its statistics row at once. Each Update then counts the clock
 * and the score up together before showing the Statistics or OutOfTime layer, and IsFinished waits
 * for the flags Update sets along the way. Statistics rows go to one CSV file per player,
 * rewritten whole with each new row. ArtefactFlash moves a float owned by the caller along a
 * three-key track after a random delay. ArtefactCollecting dims two menu widgets in phases, then
 * releases the field's resource groups and hands over to the artifact or bonus-level layer.
 */
#include "game/field/EndLevelManager.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "foundation/MathHelpers.h"
#include "foundation/Random.h"
#include "foundation/TextEncoding.h"
#include "game/field/GameField.h"
#include "game/field/LetterText.h"
#include "gui/ControllerManager.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/Layer.h"
#include "gui/MessageQueue.h"
#include "gui/ScreenImpl.h"
#include "gui/TextBlock.h"
#include "platform/system/Folders.h"
#include "profile/AchievementIds.h"
#include "profile/GameInfo.h"
#include "render/RenderDevice.h"
#include "log/FailedSaveReport.h"
#include "log/HtmlLog.h"
#include "sound/SoundSystemImpl.h"

namespace {

// Indexed by stage - 1 in ArtefactCollecting::Finish to name the resource group to release, so its
// order follows the stages 1 to 8.
const char* const kCountries[] = {"WildWest", "Italy",       "England", "China",
                                  "Scandinavia", "Japan", "Greece",  "Africa"};

// A player's name as part of a file name: no folder separators, control characters or leading dot.
std::string FileNamePart(const std::string& name)
{
    // Keeps at most the first 64 bytes; for example "a/b:c" becomes "a_b_c", and an empty name
    // stays empty.
    std::string part = name.substr(0, 64);
    for (char& c : part)
        if (c == '/' || c == '\\' || c == ':' || (static_cast<unsigned char>(c) < 32))
            c = '_';
    // Only the first character is changed, so "..x" becomes "_.x", which no longer names a hidden
    // or parent entry.
    if (!part.empty() && part[0] == '.')
        part[0] = '_';
    return part;
}

// The attribute lets the compiler check each call's arguments against the printf-style format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // vsnprintf cuts output longer than 511 characters and still ends the buffer with a
    // terminator, so the returned string is always bounded.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Returns null both when the layer is missing and when the layer lacks the widget; only SendTo
// logs it.
Widget* FindWidget(const std::string& layerName, const std::string& widgetName)
{
    Layer* layer = g_GUIManager.getLayer(layerName);
    return layer ? layer->getWidget(widgetName) : nullptr;
}

void SendTo(const std::string& layerName, const std::string& widgetName, const Message& message)
{
    if (Widget* widget = FindWidget(layerName, widgetName))
        widget->AcceptMessage(message);
    else
        LogError("No widget \"" + widgetName + "\" in layer \"" + layerName + "\" for \"" +
                 message.getPublisher() + "\"");
}

// Callers use the false result to skip the messages meant for the layer's widgets.
bool PushLayer(const std::string& name)
{
    Layer* layer = g_GUIManager.getLayer(name);
    if (!layer) {
        LogError("The end of the level has no layer \"" + name + "\"");
        return false;
    }
    g_Screen.pushLayer(layer);
    return true;
}

// One report for every player's file: a data folder that takes no row from one takes none from the others.
FailedSaveReport& StatisticsReport()
{
    // A function-local static is built on first use and shared by every call of
    // AppendStatisticsRow.
    static FailedSaveReport report;
    return report;
}

// The score with 5 points for each whole second left. A damaged profile's score may stand at the int's limit
// already (its reader bounds it there): the sum stops at the limit too.
int WithTimeBonus(int score, float secondsLeft)
{
    // trunc drops the fraction: 12.9 seconds left adds 60 points. A negative time, which
    // StatisticsRow can pass, lowers the score: -3.5 seconds gives -15.
    return SaturatingAdd(score, SaturateToInt(5.0 * std::trunc(double(secondsLeft))));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------

std::string StatisticsHeader()
{
    // The columns follow StatisticsRow's order: TimeToLevelXml holds the clock's time from the
    // file, TimeWithDifficult the player's timeToLevel, ElapsedTime the levelTime.
    return "WinOrLose;Stage;Level;TimeToLevelXml;TimeWithDifficult;Difficult;ElapsedTime;Score;ScoreWithTime;"
           "NumberOfMoves;ChallengeMode";
}

std::string StatisticsRow(bool won, int stage, int level, float timeInFile, float timeToLevel, int difficulty,
                          float levelTime, int score, int moves, int challengeMode)
{
    // For example timeToLevel 100 and levelTime 60.5 leave 39.5 seconds, so ScoreWithTime is the
    // score plus 195.
    const int withTime = WithTimeBonus(score, timeToLevel - levelTime);
    return Format("%d;%d;%d;%f;%f;%d;%f;%d;%d;%d;%d", won ? 1 : 0, stage, level, double(timeInFile),
                  double(timeToLevel), difficulty, double(levelTime), score, withTime, moves, challengeMode);
}

// With no folder nothing is written and false is returned; read and write failures are reported to
// the shared StatisticsReport.
bool AppendStatisticsRow(const std::string& folder, const std::string& player, const std::string& row)
{
    if (folder.empty())
        return false;
    const std::string path = folder + "/" + FileNamePart(player) + ".csv";
    std::string contents;
    // An existing file is read whole and kept; a new one starts with the header line, so the
    // header is written exactly once per file.
    if (System::IsRegularFile(path)) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            StatisticsReport().Failed("Can't read " + path + " (" + std::strerror(errno) +
                                      "); the statistics are not saved");
            return false;
        }
        std::ostringstream all;
        all << in.rdbuf();
        contents = all.str();
    } else {
        contents = StatisticsHeader() + "\r\n";
    }
    // Rows end in CRLF, like the header, and the whole text replaces the file rather than being
    // appended in place.
    contents += row + "\r\n";
    if (!System::ReplaceFileContents(path, contents)) {
        StatisticsReport().Failed("Can't save " + path + " (" + std::strerror(errno) +
                                  "); the statistics are not saved");
        return false;
    }
    StatisticsReport().Saved();
    return true;
}

// ---------------------------------------------------------------------------------------------------------

EndLevelManager::EndLevelManager(GameField& field, bool lost) : FieldController(field, "EndLevelManager"), _lost(lost)
{
    // A piece still flying when the clock ran out wins the level with a little more than its time used;
    // counting down from there the bar would never reach the level's time, and the count would never end.
    _startUsedTime = std::min(field.Clock().TimeUsed(), field.Clock().LevelTime());
    // Input and hover are cleared before any result is shown, so no move can change the board
    // during the count.
    field.Bonuses().ClearHover();
    g_GameInfo.ResetAchievementsForType(2);
    field.Effects().FadeOutAllTracks(4.0f);

    PlayerInfo& player = g_GameInfo.getActivePlayer();
    // MaxCountry takes the upper-case country text of the player's highest stage;
    // UpdateTextVariables then refreshes the texts that use it.
    g_TextVariables["MaxCountry"] = GetTextResource("CountryUpper" + std::to_string(player.maxStage));
    UpdateTextVariables();

    field.EndInput();
    field.Tutor().AllowTips(false);
    field.SetAcceptMouse(false, "EndLevelManager::EndLevelManager");
    Render::g_RenderDevice.SetFont("Kabel36");

    if (!lost) {
        // Fewer than 10 seconds left on the clock earns the last-seconds achievement.
        if (field.Clock().TimeLeft() < 10.0f)
            GameField::AddAchievement(kAchWonInTheLastSeconds, -1);
        const bool newest = field.PlaysNewestLevel();
        std::string label = " [NORMAL]";
        // The zero check keeps the fraction from dividing by zero; such a level is logged as
        // NORMAL with 0%.
        if (player.timeToLevel != 0.0f) {
            // The share of time left: timeToLevel 100 with levelTime 30 gives 0.7, an EASY level;
            // levelTime 85 gives 0.15, a HARD one. Only the newest level beyond stage 1 is counted
            // toward difficulty.
            const float fraction = (player.timeToLevel - player.levelTime) / player.timeToLevel;
            if (field.ChallengeMode() == 0 && !player.relax) {
                if (fraction >= 0.6f) {
                    label = " [EASY]";
                    if (field.Stage() > 1 && newest)
                        g_GameInfo.CountEasyLevel();
                } else if (fraction <= 0.2f) {
                    label = " [HARD]";
                    if (field.Stage() > 1 && newest)
                        g_GameInfo.CountHardLevel();
                }
            }
            std::ostringstream text;
            text << "Stage: " << field.Stage() << ", Level: " << field.Level() << ", Time last: " << fraction * 100.0f
                 << "%" << label;
            g_Log.WriteLine("Level complete", "DarkGreen", text.str());
        } else {
            g_Log.WriteLine("Level complete", "DarkGreen",
                            "Stage: " + std::to_string(field.Stage()) + ", Level: " + std::to_string(field.Level()) +
                                ", Time last: 0%" + label);
        }
        // A won level's row is written here, before CountTimeBonus runs, so a moves challenge
        // records its times before they are replaced by moves; a lost level writes its row in
        // ShowResult.
        WriteStatistics();
        // The ScoreTick track plays only when a counting score is shown; the destructor stops it.
        if (field.ChallengeMode() != 2 && !player.relax)
            field.Effects().PlayTrack("ScoreTick");
        SpellLevelComplete(field);
    } else {
        // A lost level empties the sun and its energy.
        player.sunEnergy = 0.0f;
        field.Sun().Empty();
        player.levelNotComp = false;
    }

    for (const char* base : {"SquareTipper", "LevelLighting", "SunBurner", "SimpleFrame"})
        field.KillController(base);
    field.Bonuses().DisarmAtEnd();
    field.Sun().CancelPress();

    // Both ends start at the level score; only CountTimeBonus raises _scoreTo, so a lost level
    // counts from and to the same score.
    _scoreFrom = _scoreTo = field.LevelScore();
    _bonusSeconds = 0.0f;
    // The time bonus is a won level's: a level lost with time left (no moves, a bomb, a failed challenge)
    // shows, scores and records none.
    if (!lost)
        CountTimeBonus(field, player);
    // Zero for lost levels and for won levels that earn no bonus.
    player.levelTimeBonus = _scoreTo - _scoreFrom;
}

// Called only for won levels. In a moves challenge (mode 2) the bonus comes from unused moves;
// otherwise from unused seconds, where a relax player gets it only in mode 1.
void EndLevelManager::CountTimeBonus(GameField& field, PlayerInfo& player)
{
    if (field.ChallengeMode() == 2) {
        const float limit = field.MovesLimit();
        const float moves = float(field.MovesMade());
        const float timeToLevel = player.timeToLevel;
        // A moves challenge without a limit has nothing to count.
        if (limit > 0.0f) {
            // timeToLevel still holds the time budget here, before it is replaced by the limit
            // below: limit 20, moves 12, timeToLevel 100 give 8 x 5 x 5 = 200 points and 8 bonus
            // units.
            const float bonus = std::round((limit - moves) * (timeToLevel / limit) * 5.0f);
            _scoreTo = SaturatingAdd(_scoreFrom, SaturateToInt(bonus));
            _bonusSeconds = limit - moves;
        }
        // From here the clock and the player's times are measured in moves, so the count in Update
        // runs from moves made up to the limit.
        player.levelTime = moves;
        player.timeToLevel = limit;
        field.Clock().SetTimeUsed(moves);
    } else if ((!player.relax || field.ChallengeMode() == 1) && player.timeToLevel > player.levelTime) {
        _scoreTo = WithTimeBonus(_scoreFrom, player.timeToLevel - player.levelTime);
        _bonusSeconds = player.timeToLevel - player.levelTime;
    }
}

// Skipped when the field is gone; otherwise stops the tick, clears the board and gives the mouse
// back.
EndLevelManager::~EndLevelManager()
{
    GameField* field = Field();
    if (!field)
        return;
    field->Effects().StopTrack("ScoreTick");
    field->ClearBoard();
    field->SetAcceptMouse(true, "EndLevelManager::~EndLevelManager");
}

// Makes two LetterText effects per letter, one for each pass. Letters are added from the middle
// outward: for six letters the order is 2, 1, 0, 3, 4, 5. Each start delay of -0.08 x index
// depends on the letter's place, not on the order.
void EndLevelManager::SpellLevelComplete(GameField& field)
{
    const std::string text = field.LevelCompleteText();
    Render::RenderDevice& device = Render::g_RenderDevice;
    const int length = Utf8Length(text);
    const int whole = device.GetTextWidthCurrent(text);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> order;
        for (int i = length / 2 - 1; i >= 0; --i)
            order.push_back(i);
        for (int i = length / 2; i < length; ++i)
            order.push_back(i);
        for (int i : order) {
            const std::string letter = Utf8Substr(text, i, 1);
            const int upTo = device.GetTextWidthCurrent(Utf8Substr(text, 0, i + 1));
            const int own = device.GetTextWidthCurrent(letter);
            // The letter's center relative to the text's center, plus one pixel per index: with
            // whole width 100 and a first letter 10 wide, dx is 10 - 5 - 50 + 0 = -45.
            const int dx = upTo - own / 2 - whole / 2 + i;
            auto* effect = new LetterText(letter, 537, 300, dx, 0, &field, -0.08f * float(i), 0.2f, 2, pass == 0,
                                          pass == 1);
            effect->SetFont("Kabel36");
            effect->SetStartSound("LevelComplete");
            effect->SetPreset(5);
            g_ControllerManager.addController(effect);
        }
    }
}

void EndLevelManager::Update(float dt)
{
    GameField* field = Field();
    if (!field)
        return;
    // _progress counts seconds since the manager started; every step below keys on it.
    _progress += dt;
    field->SetBlocked(true, "EndLevelManager::Update");
    field->HoldAtEnd(3.0f * dt);

    // On the first frame with time passed, the final score goes to the game info and the field
    // starts to fade.
    if (!_fadeStarted && _progress > 0.0f) {
        g_GameInfo.setScore(_scoreTo);
        field->CancelPendingRefill();
        _fadeStarted = true;
        field->Effects().FieldDisappearance(0.38f);
    }
    if (!_countDone && _progress > 0.1f) {
        _stepTime = _progress;
        // The clock runs linearly from the used time at the start to the level's time over
        // COUNT_SECONDS: starting at 40 of 100, it shows 70 halfway. The score counts from
        // _scoreFrom to _scoreTo the same way.
        field->Clock().SetTimeUsed(_startUsedTime + (field->Clock().LevelTime() - _startUsedTime) * _progress / COUNT_SECONDS);
        field->ShowCountedScore(
            SaturatingAdd(_scoreFrom, SaturateToInt(float(_scoreTo - _scoreFrom) * _progress / COUNT_SECONDS)));
        // The count ends when the clock is full and either COUNT_SECONDS have passed or, for a
        // lost level, LOST_COUNT; the clock and score are then snapped to their exact ends.
        if (field->Clock().TimeUsed() >= field->Clock().LevelTime() &&
            (_progress > COUNT_SECONDS || (_progress > LOST_COUNT && _lost))) {
            field->Clock().SetTimeUsed(field->Clock().LevelTime());
            _countDone = true;
            field->ShowCountedScore(_scoreTo);
            field->Hud().ShowScore(_scoreTo);
            _countEndTime = _progress;
        }
    }
    if (!_resultShown && _countDone) {
        _stepTime = _progress;
        _resultShown = true;
        ShowResult(*field);
    }
    // A won level settles at once; a lost one settles on a frame after the one that showed the
    // result, since _stepTime equals _progress in that frame.
    if (!_lost || (!_settled && _stepTime < _progress && _resultShown))
        _settled = true;
    _updated = true;
}

// _dead ends the manager at once; otherwise every stage flag set by Update must be set.
bool EndLevelManager::IsFinished()
{
    return _dead || (_created && _fadeStarted && _resultShown && _settled && _updated && _countDone);
}

// Jumps the count to its end; the result itself is shown by the next Update, which sees
// _countDone.
void EndLevelManager::Stop()
{
    GameField* field = Field();
    if (!field)
        return;
    field->Clock().SetTimeUsed(field->Clock().LevelTime());
    _countDone = true;
    field->ShowCountedScore(_scoreTo);
    _countEndTime = _progress;
}

void EndLevelManager::ShowResult(GameField& field)
{
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    if (_lost) {
        const bool newest = field.PlaysNewestLevel();
        // A lost level restores the four bonus counts the level started with before storing its
        // progress.
        for (int k = 0; k < 4; ++k)
            player.bonusCounts[k] = field.Bonuses().CountAtStart(k);
        field.StoreLostLevelProgress();
        if (newest)
            g_GameInfo.DecreaseDifficultyLevel();
        // After a bomb the moving and falling controllers are removed, so no piece keeps moving
        // behind the loss screen.
        if (field.BombExploded()) {
            field.KillController("SquareMover");
            field.KillController("SquareFall");
        }
        if (PushLayer("OutOfTime")) {
            SendTo("OutOfTime", "OutOfTime", Message("Open"));
            // The screen's script words the loss: the layer is on top now, so its handler gets this.
            g_MessageQueue.Post(Message("LevelLost", LostReason(field)));
        }
        // The lost level's row is written only after the loss screen is requested.
        WriteStatistics();
        return;
    }
    field.KillController("LetterText");
    g_GameInfo.needCollectArtefact = false;
    // The calendar is gathered after the last bonus level of the level table (the 60th of the full game's).
    if (g_GameInfo.GetPlayBonusLevel())
        g_GameInfo.needCollectArtefact = player.bonusLevel == g_GameInfo.getLastBonusLevel();
    else
        g_GameInfo.needCollectArtefact = player.level == 1 && !field.ChallengePlay();
    if (field.HandOverChallengeStar())
        SendTo("Statistics", "Z_EffectsWidget", Message("DrawStar", 1));
    // The challenge mode is sent before the layer is pushed, so GameStatistics has it when the
    // layer opens.
    SendTo("Statistics", "GameStatistics", Message("Challenge", field.ChallengeMode()));
    if (PushLayer("Statistics")) {
        SendTo("Statistics", "Ok", Message("Visible", 0));
        SendTo("Statistics", "Statistics", Message("Open"));
        SendTo("Statistics", "GameStatistics", Message("SetVisible", 0));
    }
}

// A bomb takes precedence; a loss outside challenge play, or in one whose challenge was not lost,
// counts as running out of time.
std::string EndLevelManager::LostReason(const GameField& field)
{
    if (field.BombExploded())
        return "Bomb";
    if (!field.ChallengePlay() || !field.ChallengeLost())
        return "Time";
    switch (field.ChallengeMode()) {
    case 1:
        return "ChallengeTime";
    case 2:
        return "ChallengeMoves";
    default:
        return "Challenge";
    }
}

// Called from the constructor for won levels and from ShowResult for lost ones, so each level
// writes a single row.
void EndLevelManager::WriteStatistics()
{
    GameField* field = Field();
    if (!field)
        return;
    const PlayerInfo& player = g_GameInfo.getActivePlayer();
    const std::string row =
        StatisticsRow(!_lost, field->Stage(), field->Level(), field->Clock().LevelTimeInFile(), player.timeToLevel,
                      player.difficultyLevel, player.levelTime, player.score, field->MovesMade(), field->ChallengeMode());
    AppendStatisticsRow(GameField::StatisticsFolder(), player.name, row);
}

// ---------------------------------------------------------------------------------------------------------

ArtefactFlash::ArtefactFlash(GameField& field, float* target) : FieldController(field, "ArtefactFlash"), _target(target)
{
    // r1 and r2 scale GameRand by 32767; with values from 0 to 1 the flash waits 0.801 to 1.7
    // seconds and then runs at 0.5 to 0.799 per second.
    const float r1 = float(GameRand()) / 32767.0f;
    const float r2 = float(GameRand()) / 32767.0f;
    _progress = r1 * 0.899f - 1.7f;
    _flashSpeed = r2 * 0.299f + 0.5f;
    // The three keys take the value from 2 up to 7 and back to 2 over the track.
    _track.addKey(2.0f);
    _track.addKey(7.0f);
    _track.addKey(2.0f);
    _track.CalculateGradient(false);
}

ArtefactFlash::~ArtefactFlash()
{
    // Leaves the target at the track's last frame, even when the flash is cut short.
    if (Field() && _target)
        *_target = _track.getGlobalFrame(1.0f);
}

void ArtefactFlash::Update(float dt)
{
    // While _progress is negative it is a plain delay in seconds; after that it advances at
    // _flashSpeed, and the frame stops at 1.
    _progress += _progress < 0.0f ? dt : _flashSpeed * dt;
    if (_progress >= 0.0f && Field() && _target)
        *_target = _track.getGlobalFrame(std::min(_progress, 1.0f));
}

// ---------------------------------------------------------------------------------------------------------

ArtefactCollecting* ArtefactCollecting::s_current = nullptr;

// Fades the music out over one second and plays the collection sound as the collection begins.
ArtefactCollecting::ArtefactCollecting(GameField& field) : FieldController(field, "ArtefactCollecting")
{
    field.Effects().FadeOutAllTracks(1.0f);
    field.Effects().PlaySample("ArtefactCollect");
}

ArtefactCollecting::~ArtefactCollecting()
{
    // Only the current collection clears s_current, so an older one being destroyed cannot clear a
    // newer one.
    if (s_current == this)
        s_current = nullptr;
}

void ArtefactCollecting::Tint(GameField& field, int dim)
{
    _collectingDim = dim;
    // dim 0 leaves the widgets white, 255 makes them black; the clamp keeps out-of-range values in
    // a byte.
    const int shade = 255 - dim;
    const auto byte = std::uint8_t(std::clamp(shade, 0, 255));
    for (const char* name : {"Z_Menu", "Z_PauseButton"})
        if (Layer* layer = g_GUIManager.getLayer(field.GetLayerName()))
            if (Widget* widget = layer->getWidget(name))
                widget->SetColorBytes(byte, byte, byte, 255);
}

// Phase 0 waits one unit of _progress; phase 1 dims to 192 over about 16.7 seconds in bonus play
// (0.06 per second) or 6.7 seconds (0.15 per second); phase 2 dims from 192 to 255 in half a
// second; then Finish runs once and _done stops further updates.
void ArtefactCollecting::Update(float dt)
{
    GameField* field = Field();
    if (!field || _done)
        return;
    _progress += _phaseSpeed * dt;
    if (_phase == 1) {
        _collectingProgress = std::min(_progress, 1.0f);
        Tint(*field, int(std::min(_progress, 1.0f) * 192.0f));
    } else if (_phase == 2) {
        Tint(*field, 192 + int(std::min(_progress, 1.0f) * 63.0f));
    }
    if (_progress < 1.0f)
        return;
    // Each phase starts its own progress from zero.
    _progress = 0.0f;
    if (_phase == 0) {
        _phase = 1;
        _phaseSpeed = g_GameInfo.GetPlayBonusLevel() ? 0.06f : 0.15f;
    } else if (_phase == 1) {
        _phase = 2;
        _phaseSpeed = 2.0f;
        _collectingProgress = 1.0f;
    } else {
        Finish(*field);
    }
}

void ArtefactCollecting::Finish(GameField& field)
{
    // The widgets end fully dark before the screen changes.
    Tint(field, 255);
    _done = true;
    field.Effects().FadeOutAllTracks(3.0f);
    field.Effects().FadeInTrack("Menu", 3.0f);
    Core::GuiHost& host = Core::GetGuiHost();
    // Only stages 1 to 8 have a country group in kCountries.
    if (field.Stage() >= 1 && field.Stage() <= 8)
        host.ReleaseResourceGroup(kCountries[field.Stage() - 1]);
    host.ReleaseResourceGroup("GameField");
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    // Bonus play leaves through the FirstMovie layer and the bonus-level congratulation, with the
    // calendar flying from the field's calendar point.
    if (g_GameInfo.GetPlayBonusLevel()) {
        g_Screen.popLayer();
        if (Layer* first = g_GUIManager.getLayer("FirstMovie")) {
            g_Screen.SetCurrent(first);
            g_Screen.OnLayerChanged();
        }
        if (PushLayer("CongratulationBonusLevels")) {
            host.CallScriptFunction("BonusLevelsCongratulation");
            Message fly("StartCalendarFly");
            fly.getVariables().setInt("posX", field.CalendarPoint().x);
            fly.getVariables().setInt("posY", field.CalendarPoint().y);
            SendTo("CongratulationBonusLevels", "z_EffectsWidget", fly);
        }
    } else {
        SendTo("Artifact", "4_artifact", Message("stageEnded"));
        // The back button shows from the second cycle on, except when a player at max stage 9 sits
        // on stage 1 at their highest level.
        if (player.cycle > 1 &&
            !(player.maxStage == 9 && player.stage == 1 && player.maxLevel == player.level))
            SendTo("Artifact", "4_artifact", Message("showBackButton"));
        host.UploadResourceGroup("Artifact");
        host.UploadResourceGroup("Menu");
        if (Layer* artifact = g_GUIManager.getLayer("Artifact")) {
            g_Screen.SetCurrent(artifact);
            g_Screen.OnLayerChanged();
        } else {
            LogError("The collection of the artefact has no layer \"Artifact\"");
        }
    }
    if (s_current == this)
        s_current = nullptr;
}
