/*
 * Shows a finished level's results. GameStatistics holds a TextWithEffects of named items, fills
 * them from the active player's info on "Start", updates the level records and draws the labels,
 * the challenge star and the new-record marks. A StatsController, kept in g_StatsController,
 * animates the text each frame, starts the star 1.6 seconds into a challenge and, once all text is
 * shown, sends "ShowBR" back, which reveals Ok and the record ribbon. Commands arrive as messages
 * named by their publisher. Mode 0 is a normal level, any other mode a challenge, and mode 2
 * counts moves instead of time.
 */
#include "game/field/GameStatistics.h"

#include <cmath>
#include <sstream>

#include "foundation/XmlReaders.h"
#include "log/HtmlLog.h"
#include "gui/ControllerManager.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ParticleEffectRunner.h"
#include "gui/TextBlock.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/FormattedText.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

// Set by each GameStatistics constructor and cleared only by the controller it points at; Start
// and Finish check it for null.
StatsController* g_StatsController = nullptr;

namespace {

// Item names of the six tip lines, indexed 0..5 by FillTip and Start.
const char* const kTipLines[6] = {"Tip1", "Tip2", "Tip3", "Tip4", "Tip5", "Tip6"};

std::string TwoDigits(int value)
{
    return (value < 10 ? "0" : "") + IntToString(value);
}

} // namespace

// Mode 2 prints the value as it stands (37 gives "37"). Other modes give mm:ss, so 125.7 gives
// minutes 2 and seconds 125 % 60 = 5, shown as "02:05".
std::string StatisticsTimeText(int mode, float levelTime)
{
    if (mode == 2) {
        std::ostringstream moves;
        moves << levelTime;
        return moves.str();
    }
    const int minutes = int(levelTime / 60.0f);
    const int seconds = int(levelTime) % 60;
    return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

// ---------------------------------------------------------------------------------------------------------

StatsController::StatsController(GameStatistics* statistics) : _statistics(statistics)
{
    // The widget's destruction takes the controller with it.
    Watch(statistics);
}

// Clears the global only if it still refers to this controller, so a newer controller registered
// later is kept.
StatsController::~StatsController()
{
    if (g_StatsController == this)
        g_StatsController = nullptr;
}

void StatsController::Update(float seconds)
{
    if (IsOrphaned())
        return;
    TextWithEffects& text = _statistics->_text;
    text.Update(seconds);
    if (_finished)
        return;
    _elapsed += seconds;
    if (_statistics->_mode != 0 && _elapsed > 1.6f && !_starStarted) {
        GUI::SendToWidget("Statistics", "Z_EffectsWidget", Message("StarStart"));
        _starStarted = true;
    }
    if (text._allShown) {
        _finished = true;
        GUI::SendToWidget(_statistics->GetLayerName(), "GameStatistics", Message("ShowBR"));
    }
}

// ---------------------------------------------------------------------------------------------------------

GameStatistics::GameStatistics(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    _holeTexture = GUI::GetSharedWidgetTexture(name, "#StatisticsHole");
    _slotStarTexture = GUI::GetSharedWidgetTexture(name, "#SlotStar");
    _starTexture = GUI::GetSharedWidgetTexture(name, "#StatStar");
    // The screen's corner unless the layer file places the results (its y counted from the top).
    const TiXmlElement* position = element.FirstChildElement("position");
    // Finishing the text straight after loading means nothing animates until Start resets it.
    // SetOwner(_effects) puts the texts' effects in the widget's own effect list.
    SetPosition(position ? GUI::ReadTopPosition(*position) : GamePoint{0, 0});
    _text.LoadFile("TextWithEffects.xml");
    _text.SetOwner(_effects);
    _text.Finish();
    // Replaces whatever controller the global held before.
    g_StatsController = new StatsController(this);
    g_ControllerManager.addController(g_StatsController);
}

GameStatistics::~GameStatistics()
{
    // The texts' flames stop with the widget; its effect list then deletes them.
    _text.KillEffects();
    _text._items.clear();
}

// A missing name is logged and gives null, so SetItemText and EnableItem then do nothing.
TextEffectString* GameStatistics::Item(const std::string& name)
{
    const auto found = _text._items.find(name);
    if (found == _text._items.end()) {
        LogError("TextWithEffects.xml has no text \"" + name + "\" for the statistics");
        return nullptr;
    }
    return &found->second;
}

void GameStatistics::SetItemText(const std::string& name, const std::string& text)
{
    if (TextEffectString* item = Item(name))
        item->SetText(text);
}

void GameStatistics::EnableItem(const std::string& name, bool enabled)
{
    if (TextEffectString* item = Item(name))
        item->_active = enabled;
}

// Unknown publisher names are ignored.
void GameStatistics::AcceptMessage(const Message& message)
{
    const std::string& name = message.getPublisher();
    if (name == "Start") {
        Start();
    } else if (name == "Finish") {
        Finish();
    } else if (name == "ShowBR") {
        ShowBR();
    } else if (name == "SetVisible") {
        SetVisibleTexts(message.getIntegerParam() != 0);
    } else if (name == "DrawStar") {
        _drawStar = true;
    } else if (name == "KeyPress") {
        KeyPress(message.getIntegerParam());
    } else if (name == "Challenge") {
        _mode = message.getIntegerParam();
    }
}

// Resetting the controller lets a repeated Start restart the star and the ShowBR step. Bonus
// levels update the bonus table, mode 0 the level table, and challenges record nothing.
void GameStatistics::Start()
{
    if (g_StatsController) {
        g_StatsController->_finished = false;
        g_StatsController->_starStarted = false;
        g_StatsController->_elapsed = 0.0f;
    }
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    if (g_GameInfo.GetPlayBonusLevel()) {
        UpdateRecord(player.score, int(player.levelTime), g_GameInfo.getBonusLevel(), player.bonusLevelResults);
    } else if (_mode == 0) {
        // Completing the last level brings the player back to the first: the record is the last level's.
        const int number = g_GameInfo.getCurrentLevelNumber();
        // The current number has already moved past the finished level, so level n gives index n -
        // 2; for example, current level 5 records into index 3.
        const int index = number == 1 ? g_GameInfo.getLevelNumber(99, 99) - 1 : number - 2;
        UpdateRecord(player.score, int(player.levelTime), index, player.levelResults);
    }

    // The score line excludes the time bonus, and the pieces count only those gained since the
    // level began.
    SetItemText("ScoreValue", IntToString(player.score - player.levelTimeBonus));
    SetItemText("PiecesValue", IntToString(player.pieces - g_GameInfo.getBeginLevelInfo().pieces));
    SetItemText("TotalScore", IntToString(player.score));
    SetItemText("TimeBonusValue", IntToString(player.levelTimeBonus));
    SetItemText("TimeValue", StatisticsTimeText(_mode, player.levelTime));

    Layer* layer = g_GUIManager.getLayer("Statistics");
    Widget* ok = layer ? layer->getWidget("Ok") : nullptr;
    // In a challenge, Ok sits at y 580 instead of 596, the tip is hidden and the first two lines
    // of "ChallengeComplete" fill the challenge items. A missing line becomes empty and disabled.
    if (_mode != 0) {
        if (ok)
            ok->SetPosition(GamePoint{90, 580});
        EnableItem("TipCaption", false);
        TextBlock* outcome = FindTextResource("ChallengeComplete");
        for (int i = 0; i < 2; ++i) {
            const std::string item = i == 0 ? "Challenge1" : "Challenge2";
            const bool has = outcome && i < outcome->GetLineCount();
            SetItemText(item, has ? outcome->GetLineText(i) : std::string());
            EnableItem(item, has);
        }
        for (const char* line : kTipLines)
            EnableItem(line, false);
    } else {
        if (ok)
            ok->SetPosition(GamePoint{90, 596});
        FillTip();
        EnableItem("Challenge1", false);
        EnableItem("Challenge2", false);
    }
    // Restarts the reveal of every active item.
    _text.Reset();
}

void GameStatistics::FillTip()
{
    // Tip numbers from ChooseWiseTip start at 0, so 0 picks "Tip1".
    const int n = ChooseWiseTip() + 1;
    FormattedText* tip = FindFormattedText("Tip" + IntToString(n));
    const int lines = tip ? tip->GetLineCount() : 0;
    if (!tip)
        LogError("No tip \"Tip" + IntToString(n) + "\" for the statistics");
    // Centres the block on the tip's line count. With 3 lines, (39 + 22) / 2 - 257 = 30 - 257 =
    // -227 for the caption, then -249, -262 and -275 for the lines, each 13 apart. Without a tip
    // the count is 0, so every line is disabled and the tip is never dereferenced; lines beyond
    // six are dropped.
    int y = (13 * lines + 22) / 2 - 257;
    if (TextEffectString* caption = Item("TipCaption")) {
        caption->_y = float(y);
        caption->SetText(tip ? GetTextResource("TipCaption") : std::string());
    }
    y -= 22;
    const int width = tip ? tip->GetWidth() : 0;
    for (int i = 0; i < 6; ++i) {
        TextEffectString* item = Item(kTipLines[i]);
        if (!item)
            continue;
        if (i >= lines) {
            item->_active = false;
            continue;
        }
        item->_active = true;
        item->SetTextJustified(tip->GetLineText(i), i == lines - 1 ? -width : width);
        item->_align = 2;
        item->_y = float(y);
        y -= 13;
    }
}

// Skipped once all text is shown. Otherwise it forces the star, marks the controller finished so
// it sends no second "ShowBR", completes the text, shows Ok and the ribbon directly, and tells the
// effects widget to finish.
void GameStatistics::Finish()
{
    if (_text._allShown)
        return;
    _drawStar = true;
    if (g_StatsController) {
        g_StatsController->_finished = true;
        g_StatsController->_elapsed = 0.0f;
    }
    _text.Finish();
    AcceptMessage(Message("ShowBR"));
    GUI::SendToWidget(_layerName, "Z_EffectsWidget", Message("FinishEffects"));
}

// The ribbon starts only when a record was set, flagged for time and for score.
void GameStatistics::ShowBR()
{
    GUI::SendToWidget("Statistics", "Ok", Message("Visible", 1));
    if (_newBestTime || _newBestScore) {
        Message ribbon("RibbonStart");
        ribbon.getVariables().setBool("Time", _newBestTime);
        ribbon.getVariables().setBool("Score", _newBestScore);
        GUI::SendToWidget(_layerName, "Z_EffectsWidget", ribbon);
    }
}

// Hiding clears the record flags and the star so the next showing starts clean, and hides the
// ribbon.
void GameStatistics::SetVisibleTexts(bool visible)
{
    _text.SetCounted(visible);
    if (visible)
        return;
    _newBestTime = _newBestScore = _drawStar = false;
    GUI::SendToWidget(_layerName, "Z_EffectsWidget", Message("RibbonHide"));
}

// 'T' plays the total-score sound with a burst at (174, -120). 'Q' and 'A' step the tip number up
// or down and rerun Start, which updates the records again. 'M' sets both record flags.
void GameStatistics::KeyPress(int key)
{
    if (key == 'T') {
        PlayWidgetSample("TotalScore");
        if (IEffect* burst = AddEffect("ArtBurst")) {
            burst->SetPosition(174.0f, -120.0f);
            if (auto* runner = dynamic_cast<ParticleEffectRunner*>(burst))
                runner->Effect().Reset();
        }
    } else if (key == 'Q' || key == 'A') {
        g_GameInfo.setWiseTipNumber(g_GameInfo.getWiseTipNumber() + (key == 'Q' ? 1 : -1));
        AcceptMessage(Message("Start"));
    } else if (key == 'M') {
        _newBestScore = _newBestTime = true;
    }
}

// A new entry is appended without setting either record flag. An existing entry takes a higher
// score, and a lower time only outside relax play.
void GameStatistics::UpdateRecord(int score, int time, int index, std::vector<LevelResult>& list)
{
    // A level number the tables do not know gives no record.
    if (index < 0)
        return;
    if (std::size_t(index) >= list.size()) {
        list.push_back(LevelResult{score, time});
        return;
    }
    LevelResult& stored = list[std::size_t(index)];
    if (score > stored.score) {
        stored.score = score;
        _newBestScore = true;
    }
    if (time < stored.time && !g_GameInfo.getActivePlayer().relax) {
        stored.time = time;
        _newBestTime = true;
    }
}

// Only numbers 25..32 are checked; any other number is returned unchanged. Each tip needs
// progress, or else the next is tried: 25 and 30 need the collector's edition (30 also a completed
// challenge), 26 always stays, 27 and 28 need maxStage > 2, 29 needs > 3, 31 needs > 5 and 32
// needs > 6, each with its own maxLevel bound. A failing 32 wraps to 0. For example, with maxStage
// 2 outside the collector's edition, 27 runs through 28, 29, 30, 31 and 32 to 0. The result is
// stored back in the player.
int GameStatistics::ChooseWiseTip()
{
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    const bool collectors = g_GameInfo.getCE();
    int k = player.wiseTipNumber;
    bool done = false;
    while (!done && k >= 25 && k <= 32) {
        switch (k) {
        case 25:
            if (collectors)
                done = true;
            else
                player.wiseTipNumber = ++k;
            break;
        case 26:
            done = true;
            break;
        case 27:
        case 28:
            if (player.maxStage > 2 && player.maxLevel > 0)
                done = true;
            else
                ++k;
            break;
        case 29:
            if (player.maxStage > 3 && player.maxLevel > 0)
                done = true;
            else
                ++k;
            break;
        case 30:
            if (collectors && player.completedChallenges != 0)
                done = true;
            else
                player.wiseTipNumber = ++k;
            break;
        case 31:
            if (player.maxStage > 5 && player.maxLevel > 5)
                done = true;
            else
                ++k;
            break;
        default: // 32
            if (!(player.maxStage > 6 && player.maxLevel > 3))
                k = 0;
            done = true;
            break;
        }
    }
    player.wiseTipNumber = k;
    return k;
}

// Five labels sit 24 pixels apart, worded for moves in mode 2. Outside mode 0 the empty star slot
// is drawn, with the filled star over it once _drawStar is set. Record marks sit beside the score
// and time rows; the time mark is left out in mode 2. The animated text is drawn last, over them
// all.
void GameStatistics::Draw()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    const int x = _rect.x, y = _rect.y;
    device.SetFont("Europe15");
    static const char* const kLabels[2][5] = {
        {"StatScore", "StatPieces", "StatYourTime", "StatTimeBonus", "StatTotalScore"},
        {"StatScore", "StatPieces", "StatYourMoves", "StatMovesBonus", "StatTotalScore"},
    };
    for (int row = 0; row < 5; ++row)
        device.DrawText(x + 154, y - 58 - 24 * row, GetTextResource(kLabels[_mode == 2 ? 1 : 0][row]), 1.0f, 1,
                        false);
    if (_mode != 0 && _slotStarTexture) {
        _slotStarTexture->Bind();
        _slotStarTexture->DrawAt(GamePoint{x + 50, y - 230});
        if (_drawStar && _starTexture) {
            _starTexture->Bind();
            _starTexture->DrawAt(GamePoint{x + 50, y - 230});
        }
    }
    if (_holeTexture) {
        _holeTexture->Bind();
        if (_newBestScore)
            _holeTexture->DrawAt(GamePoint{x + 226, y - 151});
        if (_newBestTime && _mode != 2)
            _holeTexture->DrawAt(GamePoint{x + 236, y - 103});
    }
    _text.Draw(x, y);
}
