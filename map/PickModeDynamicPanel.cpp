/*
 * Fills and opens the panel for a completed level. The constructor reads each level's challenge
 * from "level.xml" into _challenges. The "startDoneLvl" messages lead to StartDoneLevel. It finds
 * the level's challenge by name through the game info's stage list, chooses the texts for the take
 * and replay lines, and tells the little-bonus row whether to draw. It then opens the panel and
 * the tutorial arrow. All other messages go to DynamicPanel, and "Close" also closes the arrow.
 */
#include "map/PickModeDynamicPanel.h"

#include "foundation/XmlReaders.h"
#include "log/HtmlLog.h"
#include "map/ChallengeWidgets.h"
#include "profile/GameInfo.h"
#include "widgets/StaticText.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

namespace GUI {

PickModeDynamicPanel::PickModeDynamicPanel(const std::string& name, const TiXmlElement& element)
    : DynamicPanel(name, element)
{
    TiXmlDocument document;
    // A missing file or one with no root leaves _challenges empty, so FindChallenge returns null
    // for every level.
    if (!LoadXmlFile(document, "level.xml") || !document.RootElement())
        return;
    for (const TiXmlElement* level = document.RootElement()->FirstChildElement("Level"); level;
         level = level->NextSiblingElement("Level")) {
        const TiXmlElement* challenge = level->FirstChildElement("Challenge");
        if (!challenge)
            continue;
        ChallengeKind kind;
        // The presence of "BeatMoves" makes this a moves challenge, whatever the attribute's
        // value. Without it, the challenge is against the time.
        kind.isTime = challenge->Attribute("BeatMoves") ? 0 : 1;
        int bonuses = 0;
        // A missing "Bonuses" is logged and leaves bonuses at 0, which means no bonuses.
        if (!ReadXmlInt(challenge, "Bonuses", &bonuses))
            LogError("level.xml: the challenge of \"" + std::string(level->Attribute("name") ? level->Attribute("name") : "") +
                     "\" has no \"Bonuses\"");
        kind.hasBonuses = bonuses != 0 ? 1 : 0;
        // Entries are matched by this name and not by position in the file.
        ReadXmlString(level, "name", &kind.level);
        _challenges.push_back(kind);
    }
}

PickModeDynamicPanel::~PickModeDynamicPanel() = default;

const ChallengeKind* PickModeDynamicPanel::FindChallenge(int stage, int level) const
{
    const std::vector<StageInfo>& stages = g_GameInfo.Stages();
    // Stage and level are 1-based. Any value out of range returns null before any indexing
    // happens.
    if (stage < 1 || stage > int(stages.size()) || level < 1 || level > int(stages[std::size_t(stage - 1)].levels.size()))
        return nullptr;
    // For example, stage 2, level 3 reads stages[1].levels[2].name. The first entry in _challenges
    // with that name is returned.
    const std::string& name = stages[std::size_t(stage - 1)].levels[std::size_t(level - 1)].name;
    for (const ChallengeKind& kind : _challenges)
        if (kind.level == name)
            return &kind;
    return nullptr;
}

void PickModeDynamicPanel::AcceptMessage(const Message& message)
{
    if (message.is("startDoneLvl")) {
        // The variables are read from a copy and not from the const message itself.
        Message copy = message;
        StartDoneLevel(copy.getVariables().getInt("curStg"), copy.getVariables().getInt("curLvl"));
    } else if (message.is("startDoneLvl_AfterOkPress")) {
        const PlayerInfo& player = g_GameInfo.getActivePlayer();
        // This runs only once the player's cycle is at least 2, and it uses the player's current
        // stage and level.
        if (player.cycle >= 2)
            StartDoneLevel(player.stage, player.level);
    } else {
        if (message.is("Close"))
            SendToWidget("TakeChallenge", "z_arrow", Message("Close"));
        DynamicPanel::AcceptMessage(message);
    }
}

void PickModeDynamicPanel::StartDoneLevel(int stage, int level)
{
    _curStage = stage;
    _curLevel = level;
    VariableText* takeText = nullptr;
    VariableText* replayText = nullptr;
    Widget* littleBonus = nullptr;
    // Children are found by name. A missing child, or one that is not a VariableText, stays null,
    // and its step below is skipped.
    for (Widget* child : _children) {
        if (child->GetName() == "TakeText")
            takeText = dynamic_cast<VariableText*>(child);
        else if (child->GetName() == "ReplayText")
            replayText = dynamic_cast<VariableText*>(child);
        else if (child->GetName() == "littlebonus")
            littleBonus = child;
    }
    const ChallengeKind* kind = FindChallenge(stage, level);
    if (!kind)
        LogError("The level " + IntToString(stage) + "." + IntToString(level) + " has no challenge in level.xml");
    // The take text is one of four ids, chosen by time or moves and by with or without bonuses.
    if (takeText && kind) {
        if (kind->isTime)
            takeText->SetTextId(kind->hasBonuses ? "TChTakeTimeBonus" : "TChTakeTimeNoBonus");
        else
            takeText->SetTextId(kind->hasBonuses ? "TChTakeMoveBonus" : "TChTakeMoveNoBonus");
    }
    int left[5];
    // A count below 1 gives the plain replay text and hides the row. Otherwise the row receives
    // the stage, the level and the count as "sum".
    const int remaining = RemainingBonuses(stage, level, left);
    if (remaining < 1) {
        if (replayText)
            replayText->SetTextId("TChReplay");
        if (littleBonus)
            littleBonus->AcceptMessage(Message("ForbidDrawing"));
    } else {
        if (replayText)
            replayText->SetTextId("TChReplayWithBonus");
        if (littleBonus) {
            Message allow("AllowDrawing");
            allow.getVariables().setInt("curStg", stage);
            allow.getVariables().setInt("curLvl", level);
            allow.getVariables().setInt("sum", remaining);
            littleBonus->AcceptMessage(allow);
        }
    }
    // The arrow and the panel open only after the texts and the row have been set.
    SendToWidget("TakeChallenge", "z_arrow", Message("Open"));
    DynamicPanel::AcceptMessage(Message("Open"));
}

} // namespace GUI
