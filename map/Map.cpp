/*
 * Implements the map screen widget. Its constructor loads the settings, the per-level texts, the
 * effects and the items once. AcceptMessage then dispatches named messages by their publisher
 * string; it often calls itself with follow-up messages and posts others to the global queue for
 * other widgets. The active player's cycle, stage, level, furthest stage and level, and
 * challenge-tip step decide which hints, tickets and flag target appear. Update advances the blink
 * and delay timers that Draw, DrawNewAchCounter and DelayOff read, and the mouse handlers turn
 * hits on level points into hover state or level starts.
 */
#include "map/Map.h"

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "gui/ControllerManager.h"
#include "gui/EffectList.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/Layer.h"
#include "gui/MessageQueue.h"
#include "gui/ParticleEffectRunner.h"
#include "gui/ScreenImpl.h"
#include "gui/TextBlock.h"
#include "map/MapCommon.h"
#include "map/MapControllers.h"
#include "profile/AchievementIds.h"
#include "profile/AchievementPopups.h"
#include "profile/GameInfo.h"
#include "profile/PlayerInfo.h"
#include "render/RenderDevice.h"
#include "render/RectangleTexture.h"
#include "widgets/FormattedText.h"
#include "widgets/ToolTips.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Map {

namespace {

// Name of the GUI layer holding the achievement counter and the artefact tooltip widgets, looked
// up again on each draw.
constexpr char kLayerName[] = "Map";

// The stages whose levels have points on the map: the countries, not the bonus stage after them.
int MapStageCount()
{
    // Clamped to kCountryCount so a stage stored after the countries is never hit-tested; a
    // campaign with fewer stages than countries uses its real stage count.
    return std::min(int(g_GameInfo.Stages().size()), kCountryCount);
}

int AbsoluteLevel(int stage, int level)
{
    // Gives the running level number used to compare progress across stages; the callers in this
    // file that compare progress pass 1-based stage and level.
    return g_GameInfo.getLevelNumber(stage, level);
}

void Post(const Message& message)
{
    g_MessageQueue.Post(message);
}

Message StartLevelMessage(int stage, int level)
{
    // Stage and level are 1-based, the same form HitLevel returns.
    Message message("startDoneLvl");
    message.getVariables().setInt("curStg", stage);
    message.getVariables().setInt("curLvl", level);
    return message;
}

// A tooltip line: a plain string resource, or the lines of a text block of that id joined.
std::string TextOf(const std::string& id)
{
    // A non-empty plain resource wins; only an empty one falls back to the text block, and a
    // missing block yields an empty line.
    std::string plain = GetTextResource(id);
    if (!plain.empty())
        return plain;
    TextBlock* text = FindTextResource(id);
    if (!text)
        return std::string();
    std::string joined;
    for (int i = 0; i < text->GetLineCount(); ++i)
        joined += (i ? " " : "") + text->GetLineText(i);
    return joined;
}

int TextWidth(const std::string& text, const std::string& font)
{
    return Render::g_RenderDevice.GetTextWidth(text, font);
}

int FontHeight(const std::string& font)
{
    // find is used so an unknown font gives height 0 without adding an entry to the font map.
    const auto it = Render::g_RenderDevice._fonts.find(font);
    return it == Render::g_RenderDevice._fonts.end() ? 0 : it->second._height;
}

void DrawLine(int x, int y, const std::string& text)
{
    Render::g_RenderDevice.DrawText(x, y, text, 1.0f, 2, false);
}

} // namespace

bool& Map::DeveloperSwitch()
{
    // A function-local static, so the toggle keeps its value across Map instances; the developer
    // digit keys read it to choose which tickets to reveal.
    static bool on = false;
    return on;
}

void CompleteAchievementAt(int position)
{
    PlayerInfo& player = ActivePlayer();
    // Positions outside the achievement list are ignored, so indices computed from stage numbers
    // cannot index past it.
    if (position >= 0 && position < int(player.achievements.size()))
        player.achievements[size_t(position)].AddProgress(-1);
}

Map::Map(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    // The widget's rect is the whole virtual screen.
    SetRect(0, 0, kVirtualScreenWidth, kVirtualScreenHeight);
    _countryColors = {Color{234, 240, 17, 255}, Color{74, 89, 222, 255}, Color{255, 255, 84, 255},
                      Color{83, 255, 255, 255}, Color{205, 51, 216, 255}, Color{71, 225, 68, 255},
                      Color{255, 132, 0, 255}, Color{255, 255, 255, 255}};

    TiXmlDocument settings;
    // Without the settings file the constructor stops here: _loaded stays false so DrawFlag draws
    // nothing, and the effects, textures, controllers and items are left unset.
    if (!LoadXmlWholeFile(settings, "challengeOpening_settings.xml") || !settings.RootElement())
        return;
    _loaded = true;
    // Missing elements or attributes leave the tutorial stage and level at their prior values;
    // MoveFlag compares them with the player's furthest progress.
    if (const TiXmlElement* tutorial = settings.RootElement()->FirstChildElement("ChallengeTutorial")) {
        ReadXmlInt(tutorial, "stage", &_challengeTutorialStage);
        ReadXmlInt(tutorial, "level", &_challengeTutorialLevel);
    }

    _artefactTipText = FindTextResource("ArtefactTip");
    // Scale keys for the tip's pop-in: from 0, overshooting to 1.1, settling at 1; DrawArtefactTip
    // samples them with a 0..1 fraction.
    _artefactTipScale.addKey(0.0f);
    _artefactTipScale.addKey(1.1f);
    _artefactTipScale.addKey(1.0f);
    _artefactTipScale.CalculateGradient(false);

    _maxLevelEffects = EffectList::Create();
    _candleEffects = EffectList::Create();
    if (IEffect* effect = _maxLevelEffects->AddEffect("MapMaxLevel"))
        RestartEffect(effect);
    if (IEffect* effect = _candleEffects->AddEffect("MapCandle"))
        RestartEffect(effect);

    _flagTexture = TextureById("#MapFlag");
    _flagStripTexture = TextureById("#MapFlagStrip");
    _smallBonusTexture = TextureById("#LITTLE_BONUS");

    // Fallback flag position, kept by TargetPoint when the player's level has no point.
    _flagPos = GamePoint{320, 50};
    AddController(new MapLight(0.2f, this));
    LoadLevelTexts();
    // Sent through the dispatcher so the flag starts at the player's target before the first draw.
    AcceptMessage(Message("InitFlagPos"));
    // Items are read from the widget's own XML element, not from the settings file.
    if (const TiXmlElement* items = element.FirstChildElement("Items"))
        _items.Load(*items);
}

Map::~Map() = default;

void Map::LoadLevelTexts()
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, "levelTexts.xml") || !document.RootElement())
        return;
    const auto& stages = g_GameInfo.Stages();
    // At most 8 stages of 15 levels are filled, the same bounds LevelText checks before indexing.
    for (int s = 0; s < int(stages.size()) && s < 8; ++s) {
        for (int l = 0; l < int(stages[size_t(s)].levels.size()) && l < 15; ++l) {
            // The id joins the stage name with 1-based numbers: a stage named X at index 0 and
            // level index 2 gives "X_1_3".
            const std::string id = stages[size_t(s)].name + "_" + std::to_string(s + 1) + "_" + std::to_string(l + 1);
            // The first child with a matching id wins; a level with no match keeps an empty
            // pointer, so LevelText returns null for it.
            for (const TiXmlElement* child = document.RootElement()->FirstChildElement(); child;
                 child = child->NextSiblingElement()) {
                const char* childId = child->Attribute("id");
                if (childId && id == childId) {
                    _levelTexts[size_t(s)][size_t(l)] = MakeTextBlock(*child);
                    break;
                }
            }
        }
    }
}

TextBlock* Map::LevelText(int stage, int level) const
{
    if (stage < 0 || stage >= 8 || level < 0 || level >= 15)
        return nullptr;
    return _levelTexts[size_t(stage)][size_t(level)].get();
}

bool Map::LevelPoint(int stage, int level, GamePoint& point)
{
    const auto& stages = g_GameInfo.Stages();
    // Stage and level are 1-based; any out-of-range value returns false and leaves point
    // untouched, which TargetPoint relies on to keep its fallback.
    if (stage < 1 || stage > int(stages.size()))
        return false;
    const auto& levels = stages[size_t(stage - 1)].levels;
    if (level < 1 || level > int(levels.size()))
        return false;
    point = GamePoint{levels[size_t(level - 1)].x, levels[size_t(level - 1)].y};
    return true;
}

GamePoint Map::TargetPoint() const
{
    const PlayerInfo& player = ActivePlayer();
    GamePoint point = _flagPos;
    // In the first cycle the flag marks the furthest level reached; in later cycles it marks the
    // chosen level.
    if (player.cycle == 1)
        LevelPoint(player.maxStage, player.maxLevel, point);
    else
        LevelPoint(player.stage, player.level, point);
    return point;
}

bool Map::HitLevel(const GamePoint& point, int& stage, int& level)
{
    // Every level point is tested and the last one within reach is kept, so where points overlap
    // the later stage or level wins; stage and level are 1-based and untouched on a miss.
    bool hit = false;
    const auto& stages = g_GameInfo.Stages();
    for (int s = 0; s < MapStageCount(); ++s) {
        const auto& levels = stages[size_t(s)].levels;
        for (int l = 0; l < int(levels.size()); ++l) {
            const double dx = double(point.x) - levels[size_t(l)].x;
            const double dy = double(point.y) - levels[size_t(l)].y;
            // Euclidean distance under 10: a click at (103,104) against a point at (100,100) is 5
            // away and hits.
            if (std::sqrt(dx * dx + dy * dy) < 10.0) {
                stage = s + 1;
                level = l + 1;
                hit = true;
            }
        }
    }
    return hit;
}

bool Map::IsReachable(int stage, int level)
{
    const PlayerInfo& player = ActivePlayer();
    // Reachable means not past the furthest progress: with furthest 3/4, every level of stages 1
    // and 2 passes, and levels 1 to 4 of stage 3.
    return stage < player.maxStage || (stage == player.maxStage && level <= player.maxLevel);
}

// ---------------------------------------------------------------------------------------------------
// Messages

void Map::AcceptMessage(const Message& message)
{
    PlayerInfo& player = ActivePlayer();
    // Messages are told apart by their publisher string; names not listed below do nothing.
    const std::string name = message.getPublisher();
    if (name == "ShowArtefactTip") {
        // The tip shows once, needs both furthest stage and furthest level at least 2, and waits
        // while the bonus-levels hint is visible or the challenge tutorial is at steps 1 to 3.
        if (player.needShowArtefactTip && player.maxStage >= 2 && player.maxLevel >= 2 &&
            !_items._bonusLevelsHint.IsVisible() &&
            (player.isShownChallengeTip == 0 || player.isShownChallengeTip == 4)) {
            _artefactTipTime = 0.0f;
            _artefactTipShown = true;
            player.needShowArtefactTip = false;
        }
    } else if (name == "KeyPress") {
        if (g_GameInfo.devMode)
            DeveloperKey(message.getIntegerParam());
    } else if (name == "HideArtefactTip") {
        _artefactTipShown = false;
    } else if (name == "countingBonuses") {
        // A non-zero parameter asks for the modal window; zero starts the bonus restoring on the
        // map itself.
        if (message.getIntegerParam() != 0)
            Post(Message("ShowModalWindow"));
        else
            _items._bonusRestoring.Start();
    } else if (name == "CleanBoolNewAch") {
        _newAchBlink = false;
        _newAchTime = 0.0f;
    } else if (name == "isNewAchFromMenu") {
        _newAchBlink = true;
        _newAchTime = 0.0f;
    } else if (name == "Kestrune") {
        player.win = false;
        AddController(new Kestrune(this));
    } else if (name == "DestroyCountryProgress") {
        AddController(new DestroyCountryProgress(this));
    } else if (name == "PauseLightPath") {
        _items._challengeHint.Show(false);
        _items._challengeTickets.Refresh();
        _items._routePoints.SetProgress(player.maxStage, player.maxLevel);
    } else if (name == "InitAboutText") {
        InitAboutText(message.getData());
    } else if (name == "MoveFlag") {
        MoveFlag();
    } else if (name == "InitFlagPos") {
        InitFlagPos();
    } else if (name == "EnableFlagMover") {
        // The flag counts as moving, which makes MouseDown ignore clicks, only outside the first
        // cycle.
        _flagMoving = player.cycle != 1;
        _items._routePoints.SetProgress(player.maxStage, player.maxLevel);
        _newAchTime = 0.0f;
        _newAchBlink = false;
    } else if (name == "HideButton") {
        // Re-enters the dispatcher to clear audio focus before hiding the chosen button.
        AcceptMessage(Message("audioFocus", 0));
        _items._videoButtons.HideButton(ParseInt(message.getData()));
    } else if (name == "RenewStates") {
        _items._videoButtons.Renew(player.maxStage);
    } else if (name == "CheckChallengeAch") {
        _checkChallengeAch = true;
    } else if (name == "audioFocus") {
        _audioFocus = message.getIntegerParam() != 0;
    } else if (name == "flagHasBeenMoved") {
        FlagHasBeenMoved();
    } else if (name == "ChallengeTutHideArrow") {
        _items._challengeHint.Show(false);
    } else if (name == "prepareMap") {
        PrepareMap();
    } else if (name == "NeedUpdateTickets") {
        // From stage 2 on, the achievement index is offset by the furthest stage.
        if (player.maxStage > 1)
            CompleteAchievementAt(kAchStageReachedBefore + player.maxStage);
        // When the chosen level is at or past the furthest one, the ticket update waits for
        // FlagHasBeenMoved: with furthest 2/5, choosing 2/5 sets it, while 2/4 clears it.
        _ticketsPending = player.stage > player.maxStage ||
                          (player.stage == player.maxStage && player.level >= player.maxLevel);
    } else if (name == "videoExpanded") {
        _videoExpanded = true;
        _items._lightPath.Restart();
    } else if (name == "videoCollapsed") {
        _videoExpanded = false;
        _items._challengeTickets.Refresh();
    } else if (name == "ModalTutClosed") {
        // Moves the challenge tutorial to step 2, which MoveFlag, InitFlagPos, ModeWindowOpened
        // and DrawLevelTooltip all test.
        player.isShownChallengeTip = 2;
        _items._challengeHint.Set(GamePoint{298, 185}, GamePoint{300, 85}, 0, "ChallengeTutorial1", -1.0f, 0.0f,
                                  GamePoint{0, 0});
        _items._challengeHint.Show(true);
    } else if (name == "modeWindowOpened") {
        ModeWindowOpened();
    } else if (name == "modeWindowClosed") {
        _arrowAllowed = false;
    } else if (name == "interruptHints") {
        _items._bonusLevelsHint.Interrupt();
    } else if (name == "delayOff") {
        DelayOff();
    } else if (name == "initChallengeTutLast") {
        // The last tutorial hint is set up only when getCE holds.
        if (g_GameInfo.getCE()) {
            Post(Message("ChallengeTutorialLast"));
            _items._challengeHint.Set(GamePoint{560, 210}, GamePoint{127, 545}, 225, "", -1.0f, 0.0f,
                                      GamePoint{0, 0});
            _items._challengeHint.Show(true);
        }
    } else if (name == "allowMouseProcessed") {
        _mouseAllowed = true;
    }
}

void Map::InitAboutText(const std::string& data)
{
    PlayerInfo& player = ActivePlayer();
    // Re-enables mouse input through the dispatcher first, undoing the block set by the tutorial
    // steps.
    AcceptMessage(Message("allowMouseProcessed"));
    _items._challengeHint.Show(false);
    _items._bonusLevelsHint.Show(false);
    // One of three compass modes, picked at random each time.
    _items._compass.SetMode(GameRand() % 3);
    if (player.newcomer)
        player.newcomer = false;
    AcceptMessage(Message("audioFocus", 1));
    // The data "noTickets" skips the ticket, video-button and challenge-ticket refresh; the
    // recount and the star reset still run.
    if (data != "noTickets") {
        // Tickets are announced only at the very start: first cycle with furthest progress 1/1.
        const bool announce = player.cycle == 1 && player.maxStage == 1 && player.maxLevel == 1;
        _items._levelMap.UpdateTickets(player.maxStage, player.maxLevel, announce);
        _items._videoButtons.Renew(player.maxStage);
        _items._challengeTickets.Refresh();
    }
    _items._challengeTickets.Recount();
    _items._levelStars.Reset();
}

void Map::MoveFlag()
{
    PlayerInfo& player = ActivePlayer();
    const int modeState = g_GameInfo.getChallengeState(player, _modeStage, _modeLevel);
    // Compares the level's challenge state now with the state saved when the mode window opened: 1
    // then and 2 now means that challenge was just won.
    const bool modeChallengeWon = _modeChallengeState == 1 && modeState == 2;
    // Step 0 becomes step 1 only in the first cycle when the furthest level equals the configured
    // tutorial level; Update then counts 7 or 3 seconds before DelayOff posts ChallengeTutorial.
    if (player.isShownChallengeTip == 0 && player.cycle == 1 && player.maxStage == _challengeTutorialStage &&
        player.maxLevel == _challengeTutorialLevel) {
        player.isShownChallengeTip = 1;
        _tutorialStep = 1;
        _delayTime = g_GameInfo.getCE() ? 7.0f : 3.0f;
        _delayActive = true;
    } else if (player.isShownChallengeTip == 2 && !modeChallengeWon) {
        _items._challengeHint.Set(GamePoint{298, 185}, GamePoint{303, 85}, 0, "ChallengeTutorial1", -1.0f, 0.0f,
                                  GamePoint{0, 0});
        _items._challengeHint.Show(true);
    }
    // A newly won challenge moves the tutorial to step 4 once; the arrow target and angle come
    // from the tables by the mode stage, clamped to 1..8 so other stages use the first or last
    // entry.
    if (modeChallengeWon && player.isShownChallengeTip != 4) {
        static const GamePoint kArrows[8] = {{465, 112}, {737, 99}, {750, 340}, {557, 513},
                                             {547, 309}, {310, 157}, {262, 534}, {97, 426}};
        static const int kAngles[8] = {-30, -30, 0, 210, -30, -210, 225, -30};
        const int index = std::clamp(_modeStage, 1, 8) - 1;
        _tutorialStep = 4;
        _delayTime = 2.0f;
        // Mouse input stays off until an allowMouseProcessed message arrives.
        _mouseAllowed = false;
        _delayActive = true;
        _items._challengeHint.Set(GamePoint{560, 210}, kArrows[index], kAngles[index], "", -1.0f, 2.0f,
                                  GamePoint{0, 0});
        _items._challengeHint.Show(true);
        player.isShownChallengeTip = 4;
    }
    if (player.cycle == 1)
        _items._levelStars.Refresh();
    _items._videoButtons.Renew(player.maxStage);
    // The bonus-levels hint shows once, when completed challenges reach the smallest idol
    // condition; with no idols the minimum stays 99.
    if (g_GameInfo.getCE() && !player.isShownBonusLvlsTip) {
        int smallest = 99;
        for (const Idol& idol : player.idols)
            smallest = std::min(smallest, idol.condition);
        if (player.completedChallenges >= smallest) {
            _items._bonusLevelsHint.Show(false);
            _items._bonusLevelsHint.Show(true);
            player.isShownBonusLvlsTip = true;
        }
    }
    _newAchTime = 0.0f;
    _newAchBlink = false;
    const GamePoint target = TargetPoint();
    // A Manhattan distance over 5 animates the flag with a one-second controller; closer targets
    // snap, so moving from (320,50) to (323,52), a distance of 5, snaps.
    if (std::abs(target.x - _flagPos.x) + std::abs(target.y - _flagPos.y) > 5)
        AddController(new FlagMover(_flagPos, target, 1.0f, this));
    else
        _flagPos = target;
}

void Map::InitFlagPos()
{
    PlayerInfo& player = ActivePlayer();
    _flagPos = TargetPoint();
    _items._routePoints.SetProgress(player.maxStage, player.maxLevel);
    // Only tutorial step 2 changes the hint here: away from level 1/1 it is hidden; at 1/1 it
    // moves to a fixed spot, and if MoveTo fails it is set again at that spot and shown.
    if (player.isShownChallengeTip != 2)
        return;
    if (player.stage != 1 || player.level != 1) {
        _items._challengeHint.Show(false);
        return;
    }
    if (!_items._challengeHint.MoveTo(GamePoint{670, 80}, 1.3f)) {
        _items._challengeHint.Show(false);
        _items._challengeHint.Set(GamePoint{700, 50}, GamePoint{670, 80}, 0, "", -1.0f, 0.0f, GamePoint{0, 0});
        _items._challengeHint.Show(true);
    }
}

void Map::FlagHasBeenMoved()
{
    PlayerInfo& player = ActivePlayer();
    // Outside the first cycle the stars refresh when the flag arrives; in the first cycle MoveFlag
    // already refreshed them.
    if (player.cycle != 1)
        _items._levelStars.Refresh();
    // Set by NeedUpdateTickets when the chosen level was at or past the furthest one; handled once
    // and cleared.
    if (_ticketsPending) {
        _items._challengeTickets.Refresh();
        _items._levelMap.UpdateTickets(player.maxStage, player.maxLevel, true);
        _ticketsPending = false;
    }
    _newAchTime = 0.0f;
    _newAchBlink = true;
    // lockAnim is posted on each arrival while getCE holds and isLockRemoved is false.
    if (g_GameInfo.getCE() && !player.isLockRemoved)
        Post(Message("lockAnim"));
}

void Map::PrepareMap()
{
    PlayerInfo& player = ActivePlayer();
    // The shown achievement count restarts at 0, so DrawNewAchCounter counts up again from
    // nothing.
    _shownNewAch = 0;
    _flagPos = TargetPoint();
    _items._challengeTickets.Refresh();
    _items._levelMap.HideTickets();
    // The video buttons renew as if only stage 1 were reached.
    _items._videoButtons.Renew(1);
    _items._routePoints.SetProgress(player.maxStage, player.maxLevel);
    _items._levelStars.Reset();
    _newAchBlink = false;
    _newAchTime = 0.0f;
}

void Map::ModeWindowOpened()
{
    PlayerInfo& player = ActivePlayer();
    _items._challengeHint.Show(false);
    // Saves the chosen level and its challenge state, which MoveFlag later compares to detect a
    // won challenge.
    _modeStage = player.stage;
    _modeLevel = player.level;
    _modeChallengeState = g_GameInfo.getChallengeState(player, _modeStage, _modeLevel);
    // Step 2 becomes step 3 only at level 1/1; the arrow in the TakeChallenge layer starts where
    // the map's hint stood, which depends on the cycle.
    if (player.isShownChallengeTip == 2 && player.stage == 1 && player.level == 1) {
        _arrowAllowed = true;
        player.isShownChallengeTip = 3;
        Message arrow("ChallengeTutArrow");
        VariableSet& variables = arrow.getVariables();
        variables.setBool("isDrawingAllow", true);
        variables.setBool("isMoving", true);
        variables.setPoint("fromPos", player.cycle == 1 ? GamePoint{303, 85} : GamePoint{670, 80});
        variables.setInt("fromAngle", 0);
        variables.setFloat("movingTime", 1.0f);
        GUI::SendToWidget("TakeChallenge", "z_arrow", arrow);
    }
}

void Map::DelayOff()
{
    // Step 4 places the ending widget by the player's stage, 1 to 7 from the table and any other
    // stage at a default, and sets its alpha to 0 before posting the ending message.
    if (_tutorialStep == 4) {
        static const GamePoint kPlaces[7] = {{430, 200}, {435, 250}, {250, 285}, {375, 275},
                                             {70, 305},  {390, 290}, {310, 336}};
        const int stage = ActivePlayer().stage;
        const GamePoint place = stage >= 1 && stage <= 7 ? kPlaces[stage - 1] : GamePoint{200, 225};
        Layer* layer = g_GUIManager.getLayer("ChallengeTutorialEnding");
        if (Widget* ending = layer ? layer->getWidget("ChallengeTutorialEnding") : nullptr) {
            ending->setColor(Color{255, 255, 255, 0});
            Message setPos("setPos");
            setPos.getVariables().setPoint("newPos", place);
            ending->AcceptMessage(setPos);
        }
        Post(Message("ChallengeTutorialEnding"));
    } else if (_tutorialStep == 1) {
        // Step 1 blocks the mouse and starts the challenge tutorial.
        _mouseAllowed = false;
        Post(Message("ChallengeTutorial"));
    }
}

void Map::DeveloperKey(int key)
{
    PlayerInfo& player = ActivePlayer();
    // Each key code triggers one debug action; codes not listed do nothing.
    if (key == 32) {
        AcceptMessage(Message("MoveFlag"));
    } else if (key == 16) {
        DeveloperSwitch() = !DeveloperSwitch();
    } else if (key >= 49 && key <= 56) {
        // Codes 49 to 56 give numbers 1 to 8 (key - 48); the switch flipped by code 16 chooses
        // challenge tickets over level-map tickets.
        if (DeveloperSwitch())
            _items._challengeTickets.Reveal(key - 48);
        else
            _items._levelMap.RevealTicket(key - 48);
    } else if (key == 66) {
        g_GameInfo.CompleteChallengesUpToMax(player);
    } else if (key == 67) {
        _items._videoButtons.Renew(8);
    } else if (key == 76) {
        _items._bonusLevelsHint.Show(false);
        _items._bonusLevelsHint.Show(true);
    } else if (key == 81) {
        Post(Message("lockAnim", "debug"));
    } else if (key == 86) {
        _items._videoButtons.ShowHint();
    } else if (key == 87) {
        Post(Message("ShowModalWindow"));
    } else if (key == 88) {
        Post(Message("z_Artifact", "press"));
    } else if (key == 186) {
        Post(Message("ShowModalWindowDebug"));
    } else if (key == 188) {
        player.isShownChallengeTip = 0;
        Post(Message("ChallengeTutorial"));
    } else if (key == 190) {
        // Completes a level, then reruns the about-text setup and the flag placement through the
        // dispatcher so the map matches the new progress.
        g_GameInfo.CompleteLevelFromMap();
        AcceptMessage(Message("InitAboutText"));
        AcceptMessage(Message("InitFlagPos"));
        _items._levelStars.Refresh();
    } else if (key == 222) {
        _artefactTipShown = true;
        _artefactTipTime = 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------------
// Update and input

// A country without levels (a campaign shorter than eight countries) has no challenges to win: it earns
// nothing, and the achievement of every challenge asks for the countries that have them.
void Map::CheckChallengeAchievements()
{
    PlayerInfo& player = ActivePlayer();
    const auto& stages = g_GameInfo.Stages();
    int playable = 0;
    int passed = 0;
    // Countries run from 1 but stop at the real stage count: five stages check countries 1 to 5
    // only.
    for (int c = 1; c <= kCountryCount && c <= int(stages.size()); ++c) {
        const int levels = int(stages[size_t(c - 1)].levels.size());
        if (levels == 0)
            continue;
        ++playable;
        bool all = true;
        // A country passes only when every one of its levels has challenge state 2.
        for (int l = 1; l <= levels; ++l)
            all = all && g_GameInfo.getChallengeState(player, c, l) == 2;
        if (all) {
            CompleteAchievementAt(kAchCountryChallengesBefore + c);
            ++passed;
        }
    }
    // playable > 0 keeps a campaign with no levels at all from completing the all-challenges
    // achievement.
    if (playable > 0 && passed == playable)
        CompleteAchievementAt(kAchAllChallenges);
}

void Map::Update(float seconds)
{
    // Nothing advances while the video is expanded, the tutorial delay included.
    if (_videoExpanded)
        return;
    if (_newAchBlink) {
        // The blink counts as starting on the frame its timer is zero; DrawNewAchCounter reads
        // this to fire the effect only once.
        _newAchBlinkStart = _newAchTime == 0.0f;
        if (_newAchBlinkStart)
            _newAchAlpha = 255.0f;
        // Alpha moves 765 per second: a 1/60 s frame changes it by 12.75, and 0.3 s moves it by
        // 229.5; it falls before 0.3 s and rises between 0.3 and 0.6 s.
        const float d = seconds * 765.0f;
        if (_newAchTime < 0.3f)
            _newAchAlpha = std::max(0.0f, _newAchAlpha - d);
        else if (_newAchTime > 0.3f && _newAchTime < 0.6f)
            _newAchAlpha = std::min(255.0f, _newAchAlpha + d);
        // After 0.6 s the blink ends at full alpha with its timer reset, so the next blink starts
        // from zero.
        if (_newAchTime > 0.6f) {
            _newAchAlpha = 255.0f;
            _newAchBlink = false;
            _newAchTime = 0.0f;
        } else {
            _newAchTime += seconds;
        }
    }
    if (!_candleStarted) {
        // The candle track is started on the first update only.
        GUI::FadeInWidgetTrack("candleBurning", 0.0f, true);
        _candleStarted = true;
    }
    if (_checkChallengeAch) {
        // The check requested by CheckChallengeAch runs once, on the next update.
        _checkChallengeAch = false;
        CheckChallengeAchievements();
    }
    g_AchievementPopups.Update(seconds);
    _items.Update(seconds, _audioFocus, Core::GetGuiHost().GetMousePoint());
    if (_delayActive) {
        // delayOff fires on the update after the countdown reaches zero or below, then the delay
        // switches off.
        if (_delayTime <= 0.0f) {
            _delayActive = false;
            AcceptMessage(Message("delayOff"));
        } else {
            _delayTime -= seconds;
        }
    }
}

bool Map::MouseDown(const GamePoint& point)
{
    // Clicks are ignored while the flag moves or before mouse input is allowed; the video buttons
    // see every other click, even when no level is hit.
    if (_flagMoving || !_mouseAllowed)
        return false;
    _items._videoButtons.MouseDown(point);
    int stage = 0, level = 0;
    // Missed or unreachable points leave the player's choice unchanged and report the click as
    // unhandled.
    if (!HitLevel(point, stage, level) || !IsReachable(stage, level))
        return false;
    PlayerInfo& player = ActivePlayer();
    // Choosing a different level clears levelNotComp.
    if (stage != player.stage || level != player.level)
        player.levelNotComp = false;
    player.stage = stage;
    player.level = level;
    // First cycle: clicking the furthest level only selects it; another level starts only once the
    // challenge-open point lies before the furthest level.
    if (player.cycle == 1) {
        if (stage == player.maxStage && level == player.maxLevel)
            return true;
        int openStage = 0, openLevel = 0;
        g_GameInfo.getChallengeOpenAfter(openStage, openLevel);
        if (AbsoluteLevel(openStage, openLevel) < AbsoluteLevel(player.maxStage, player.maxLevel))
            Post(StartLevelMessage(stage, level));
        return true;
    }
    // In later cycles the flag is placed and the level starts at once.
    AcceptMessage(Message("InitFlagPos"));
    Post(StartLevelMessage(stage, level));
    return true;
}

void Map::MouseUp(const GamePoint& point)
{
    _items._videoButtons.MouseUp(point);
}

void Map::MouseMove(const GamePoint& point)
{
    _items._videoButtons.MouseMove(point);
    const int oldLevel = _hoverLevel, oldStage = _hoverStage;
    // Hover indices are 0-based, and -1 means nothing is hovered.
    _hoverLevel = _hoverStage = -1;
    int stage = 0, level = 0;
    if (HitLevel(point, stage, level)) {
        _hoverStage = stage - 1;
        _hoverLevel = level - 1;
    }
    // The hover time restarts only when the hovered point changes; DrawLevelTooltip fades the
    // tooltip in from it.
    if (_hoverLevel != oldLevel || _hoverStage != oldStage)
        _hoverTime = 0.0f;
    // Unreachable points are not hovered, though the timer reset above has already happened.
    if (_hoverStage >= 0 && !IsReachable(_hoverStage + 1, _hoverLevel + 1))
        _hoverLevel = _hoverStage = -1;
}

// ---------------------------------------------------------------------------------------------------
// Drawing

void Map::Draw()
{
    if (_videoExpanded)
        return;
    // The order sets the layering: back elements, parts, the flag, the effects, the tip, front
    // elements, the candle, borders, the counter, the flag again above them, then tooltips, hints
    // and bursts on top.
    _items.DrawElements(false);
    _items.DrawParts();
    DrawFlag();
    if (_maxLevelEffects) {
        _maxLevelEffects->DrawAll();
        // Only the first frame shows it where its definition puts it.
        for (IEffect* effect : _maxLevelEffects->Effects())
            if (auto* runner = dynamic_cast<ParticleEffectRunner*>(effect))
                runner->Effect().posX = -500.0f;
    }
    SetAdditive(false);
    ResetColor();
    if (_artefactTipShown)
        DrawArtefactTip();
    _items.DrawElements(true);
    if (_candleEffects) {
        // The candle scale grows with the area_4 curve: 1.4 at 0, about 1.97 at 1; negative values
        // clamp to 0.
        const float f = std::max(0.0f, AreaCurve("area_4"));
        Render::RenderDevice& device = Render::g_RenderDevice;
        device.PushMatrix();
        Translate(730.0f, 230.0f);
        const float scale = 1.4f + 0.5714286f * f;
        device.Scale(scale, scale, 1.0f);
        _candleEffects->DrawAll();
        device.PopMatrix();
    }
    _items.DrawBorders();
    DrawNewAchCounter();
    // Bonus restoring draws only after the second cycle.
    if (ActivePlayer().cycle > 2 && _items._bonusRestoring.IsRestoring())
        _items._bonusRestoring.Draw();
    DrawFlag();
    _items._videoButtons.DrawTooltips();
    DrawLevelTooltip();
    _items._challengeHint.Draw();
    _items._bonusLevelsHint.Draw();
    _items.DrawBursts();
    ResetColor();
}

bool Map::CoversScreen() const
{
    // Reports full cover only while the video is collapsed and the items cover the screen.
    return !_videoExpanded && _items.ElementsCoverScreen();
}

void Map::DrawFlag()
{
    // Nothing draws unless the settings loaded in the constructor.
    if (!_loaded)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.PushMatrix();
    // The flag picture is offset by (-13,-16) from _flagPos.
    Translate(float(_flagPos.x - 13), float(_flagPos.y - 16));
    device.SetVertexColor(D3DCOLOR(0x80808080u));
    // The shadow pass is squashed to 40% height and turned 10 degrees; each Push has its Pop, so
    // the real flag then draws from the unscaled translated origin.
    device.PushMatrix();
    device.Scale(1.0f, 0.4f, 1.0f);
    RotateZ(-10.0f);
    if (_flagTexture) {
        _flagTexture->Bind();
        device.DrawTexture(-6, 22, _flagTexture->GetWidth(), _flagTexture->GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
    }
    device.PopMatrix();
    device.PushMatrix();
    device.Scale(1.0f, 0.4f, 1.0f);
    Translate(5.5f, 20.0f);
    DrawFlagStrip(true);
    device.PopMatrix();
    ResetColor();
    DrawPicture(_flagTexture.get(), 0, 0);
    DrawFlagStrip(false);
    device.PopMatrix();
    ResetColor();
}

void Map::DrawFlagStrip(bool shadow)
{
    if (!_flagStripTexture)
        return;
    _flagStripTexture->Bind();
    constexpr int kSegments = 16;
    constexpr float kWidth = 1.96875f;
    // The wave ramps in over three segment widths from x=14, so the strip's attached edge stays
    // still: the ramp is 0 at x=14 and reaches 1 at about x=19.9.
    auto wave = [&](float x) {
        const float ramp = std::min(1.0f, (x - 14.0f) / (3.0f * kWidth));
        return ramp * (1.5f * std::sin(_flagTime * 6.0f - x * 0.35f) + 0.7f * std::sin(_flagTime * 3.7f - x * 0.2f));
    };
    auto grey = [&](float x) {
        const float ramp = std::min(1.0f, (x - 14.0f) / (3.0f * kWidth));
        // Grey follows the main wave term: 205 plus or minus 50 times the ramp, clamped to 0..255;
        // the shadow pass uses a fixed colour instead.
        const int value = int(205.0f - 50.0f * std::sin(_flagTime * 6.0f - x * 0.35f) * ramp);
        const std::uint8_t g = std::uint8_t(std::clamp(value, 0, 255));
        return shadow ? Color{128, 128, 128, 128} : Color{g, g, g, 255};
    };
    // 16 segments of width 1.96875 span x from 14 to 45.5, each a quad from y 30 to 43 shifted by
    // the wave, with the texture's u split evenly across them.
    for (int i = 0; i < kSegments; ++i) {
        const float x0 = 14.0f + kWidth * float(i);
        const float x1 = 14.0f + kWidth * float(i + 1);
        const float w0 = wave(x0), w1 = wave(x1);
        const D3DXVECTOR3 corners[4] = {{x0, 30.0f + w0, 0.0f}, {x1, 30.0f + w1, 0.0f},
                                        {x0, 43.0f + w0, 0.0f}, {x1, 43.0f + w1, 0.0f}};
        const Color colors[4] = {grey(x0), grey(x1), grey(x0), grey(x1)};
        Render::g_RenderDevice.DrawTextureQuadColored(corners, colors, float(i) / kSegments,
                                                       float(i + 1) / kSegments, 0.0f, 1.0f);
    }
}

void Map::DrawArtefactTip()
{
    const float t = _artefactTipTime;
    // Past 7 s the tip is marked as seen, though it keeps drawing until 10.75 s.
    if (t > 7.0f)
        ActivePlayer().needShowArtefactTip = false;
    float alpha = 0.0f, scale = 0.0f;
    // Hidden until 2 s, fading and scaling in over 0.75 s, full until 10 s, out over 0.75 s, then
    // alpha 0: at t=2.375, a=0.5 and alpha is 127.5.
    if (t >= 2.0f && t < 2.75f) {
        const float a = (t - 2.0f) / 0.75f;
        alpha = a * 255.0f;
        scale = _artefactTipScale.getGlobalFrame(a);
    } else if (t >= 2.75f && t < 10.0f) {
        alpha = 255.0f;
        scale = 1.0f;
    } else if (t >= 10.0f && t < 10.75f) {
        const float a = (t - 10.0f) / 0.75f;
        alpha = 255.0f - a * 255.0f;
        scale = _artefactTipScale.getGlobalFrame(1.0f - a);
    }
    const float flagCycle = _flagTime * 1.5f;
    // The arrow's time is the fractional part of 1.5 times the flag clock, so it repeats every 2/3
    // of a flag-clock second.
    const float arrowTime = flagCycle - std::floor(flagCycle);
    const FormattedText* text = dynamic_cast<const FormattedText*>(_artefactTipText);
    // The box is the text width plus 30, or 30 without a FormattedText.
    const int w = (text ? text->GetWidth() : 0) + 30;
    const int textHeight = text ? text->GetHeight() : 0;
    Message draw("DrawTooltip");
    VariableSet& v = draw.getVariables();
    // Drawing is allowed only while the integer alpha is non-zero.
    v.setBool("isDrawingAllow", int(alpha) != 0);
    v.setInt("alpha", int(alpha));
    v.setPoint("ArrowParam_pos", GamePoint{150, 70});
    v.setFloat("ArrowParam_time", arrowTime);
    v.setInt("ArrowParam_angle", 0);
    v.setFloat("TranslateVector_x", 150.0f);
    v.setFloat("TranslateVector_y", 190.0f);
    v.setFloat("Scale_size", scale);
    v.setPoint("TooltipRect_pos", GamePoint{-w / 2, -45});
    v.setInt("TooltipRect_wid", w);
    v.setInt("TooltipRect_hgt", 90);
    v.setColor("Text_color", Color{255, 255, 255, std::uint8_t(std::clamp(int(alpha), 0, 255))});
    v.setPoint("Text_pos", GamePoint{0, textHeight / 2 - 5});
    GUI::SendToWidget(kLayerName, "z_zartTooltip", draw);
}

void Map::DrawNewAchCounter()
{
    Layer* layer = g_GUIManager.getLayer(kLayerName);
    Widget* counter = layer ? layer->getWidget("z_NewAch") : nullptr;
    if (!counter)
        return;
    auto send = [counter](const char* name, int value) { counter->AcceptMessage(Message(name, value)); };
    // n counts achievements in state 2; s is the count shown so far, written back through the
    // reference.
    int n = 0;
    for (const Achievement& achievement : ActivePlayer().achievements)
        n += achievement.state == 2;
    int& s = _shownNewAch;
    const int alpha = int(_newAchAlpha);
    // More earned than shown: during a blink the old count fades, and after 0.3 s the shown count
    // jumps to n, keeping the old one in _prevNewAch.
    if (n > s) {
        if (_newAchBlink) {
            if (_newAchBlinkStart)
                counter->AcceptMessage(Message("ShowEffect"));
            if (s > 0) {
                send("SetAlphaString", alpha);
                send("SetAlphaTexture", 255);
                send("SetCount", s);
            }
            if (_newAchTime > 0.3f) {
                _prevNewAch = s;
                s = n;
            }
        } else if (s > 0) {
            send("SetAlphaString", 255);
            send("SetAlphaTexture", 255);
            send("SetCount", s);
        }
    } else if (n == s && n > 0) {
        // Counts equal: past 0.3 s of a blink the string fades with alpha, the icon too only when
        // counting up from zero; otherwise both are full.
        const bool late = alpha != 0 && _newAchBlink && _newAchTime > 0.3f;
        send("SetAlphaTexture", late && _prevNewAch == 0 ? alpha : 255);
        if (late) {
            send("SetAlphaString", alpha);
        } else {
            // A blink still in its first 0.3 s ends here at full alpha.
            if (_newAchTime < 0.3f) {
                _newAchAlpha = 255.0f;
                _newAchBlink = false;
            }
            send("SetAlphaString", 255);
        }
        send("SetCount", n);
    } else if (n == 0 && s > 0) {
        if (!_newAchBlink) {
            _newAchBlink = true;
            _newAchBlinkStart = _newAchTime == 0.0f;
        }
        if (_newAchBlinkStart)
            counter->AcceptMessage(Message("ShowEffect"));
        send("SetAlphaString", alpha);
        send("SetAlphaTexture", alpha);
        send("SetCount", s);
        if (_newAchTime > 0.3f) {
            s = 0;
            _newAchTime = 0.0f;
            _newAchBlink = false;
        }
    } else {
        // Nothing earned and nothing shown hides the string, the icon and the count.
        send("SetAlphaString", 0);
        send("SetAlphaTexture", 0);
        send("SetCount", 0);
    }
}

Map::LevelTooltipTexts Map::LevelTooltip(int stage0, int level0) const
{
    // Takes 0-based indices; titles and challenge states use the 1-based forms, contents and
    // progress the 0-based ones.
    const int stage = stage0 + 1, level = level0 + 1;
    LevelTooltipTexts texts;
    texts.title = TextOf("CountryUpper" + std::to_string(stage)) + ", " + TextOf("Level") + " " +
                  std::to_string(AbsoluteLevel(stage, level));
    texts.bonuses = TextOf("Bonuses") + ":";
    const LevelProgress contents = g_GameInfo.getLevelContents(stage0, level0);
    const LevelProgress progress = g_GameInfo.getLevelProgress(stage0, level0);
    bool anyLeft = false;
    // A kind is left when its total exceeds what was taken; totals {2,1,0,0,0} with taken
    // {2,1,0,0,0} leave none, so the no-bonus line is filled.
    for (int k = 0; k < 5; ++k)
        anyLeft = anyLeft || contents.totals[k] - progress.taken[k] > 0;
    if (!anyLeft)
        texts.noBonus = TextOf("NoBonus");
    const int challenge = g_GameInfo.getChallengeState(ActivePlayer(), stage, level);
    // The challenge line is filled only for states 1 and 2; other states leave it empty.
    texts.challenge = challenge == 1   ? TextOf("ChallengeNoCompleteTipMap")
                      : challenge == 2 ? TextOf("ChallengeCompleteTipMap")
                                       : std::string();
    return texts;
}

void Map::DrawLevelTooltip()
{
    const bool hovered = _hoverStage >= 0 && _hoverLevel >= 0;
    // The stars highlight the hovered level's number, or -1 with no hover.
    _items._levelStars.SetHighlight(hovered ? g_GameInfo.getLevelNumber(_hoverStage + 1, _hoverLevel) : -1);
    PlayerInfo& player = ActivePlayer();
    if (hovered) {
        int openStage = 0, openLevel = 0;
        g_GameInfo.getChallengeOpenAfter(openStage, openLevel);
        // The cursor turns active outside the first cycle, or in it once the challenge-open point
        // lies before the furthest level, the same test MouseDown uses before starting a level.
        if (player.cycle != 1 ||
            AbsoluteLevel(openStage, openLevel) < AbsoluteLevel(player.maxStage, player.maxLevel))
            Core::GetGuiHost().ShowCursorActive();
    }
    // While the challenge tutorial points at the first country, its points keep their look: no tooltip
    // and no highlight there.
    if (hovered && player.isShownChallengeTip == 2 && _hoverStage == 0)
        return;
    if (hovered) {
        const float h = _hoverTime;
        // Hidden for the first 0.3 s of hovering, then ramps up over 0.2 s: 0.4 s gives 127.
        const int alpha = h < 0.3f ? 0 : h < 0.5f ? int((h - 0.3f) / 0.2f * 255.0f) : 255;
        const int stage = _hoverStage + 1, level = _hoverLevel + 1;
        const LevelProgress contents = g_GameInfo.getLevelContents(_hoverStage, _hoverLevel);
        const LevelProgress progress = g_GameInfo.getLevelProgress(_hoverStage, _hoverLevel);
        int left[5];
        int row = 0;
        bool anyLeft = false;
        for (int k = 0; k < 5; ++k) {
            left[k] = contents.totals[k] - progress.taken[k];
            // Each of the 5 kinds adds 5 plus 25 per icon left: {1,0,2,0,0} left gives 25 + 75 =
            // 100.
            row += 5 + 25 * left[k];
            anyLeft = anyLeft || left[k] > 0;
        }
        // The row is at least 120 wide after adding 15, then 10 of margin: a row of 100 gives 130.
        const int rowWidth = std::max(row + 15, 120) + 10;
        const std::string font = "Europe11";
        const LevelTooltipTexts texts = LevelTooltip(_hoverStage, _hoverLevel);
        const std::string& title = texts.title;
        const int challenge = g_GameInfo.getChallengeState(player, stage, level);
        const std::string& challengeLine = texts.challenge;
        const bool hasChallenge = challenge == 1 || challenge == 2;
        int width = std::max(rowWidth, TextWidth(title, font) + 10);
        if (hasChallenge)
            width = std::max(width, TextWidth(challengeLine, font) + 10);
        // A challenge line adds 12 to the height and fixes the text base at -8; without it the
        // base is minus half the font height.
        const int height = hasChallenge ? 86 : 74;
        const int base = hasChallenge ? -8 : -FontHeight(font) / 2;
        SetWhiteAlpha(alpha);
        const GamePoint anchor = _items._routePoints.PointCentre(_hoverStage, level);
        const GamePoint corner = DrawMapToolTip(anchor.x, anchor.y, width, height);
        Render::RenderDevice& device = Render::g_RenderDevice;
        device.PushMatrix();
        Translate(float(corner.x), float(corner.y - 8));
        SetWhiteAlpha(alpha);
        device.SetFont(font);
        DrawLine(width / 2, base + 4, title);
        DrawLine(width / 2, base - 16, texts.bonuses);
        if (!anyLeft) {
            DrawLine(width / 2, base - 30, texts.noBonus);
        } else if (_smallBonusTexture) {
            _smallBonusTexture->Bind();
            SetWhiteAlpha(alpha);
            // Icons are centred on width/2 and step 25 pixels; kind k takes a 20-pixel cell of the
            // bonus texture from u = k*20/128, with v from 0.375 to 1.
            int x = width / 2 - (row - 20) / 2 + 5;
            for (int k = 0; k < 5; ++k) {
                for (int i = 0; i < left[k]; ++i, x += 25)
                    device.DrawTexture(x, base - 44, 20, 20, k * 20.0f / 128.0f, k * 20.0f / 128.0f + 20.0f / 128.0f,
                                       0.375f, 1.0f);
            }
        }
        if (hasChallenge) {
            device.SetFont(font);
            SetWhiteAlpha(alpha);
            DrawLine(width / 2, base - 52, challengeLine);
        }
        device.PopMatrix();
        ResetColor();
    }
    // Route points highlight with 0-based indices, cleared with -1 when nothing is hovered.
    _items._routePoints.SetHighlight(hovered ? _hoverStage : -1, hovered ? _hoverLevel : -1);
}

} // namespace Map
