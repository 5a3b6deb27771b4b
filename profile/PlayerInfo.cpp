/*
 * PlayerInfo passes its challenge calls on to g_GameInfo with itself as the player. It also loads
 * achievement and idol definitions from their files and looks achievements up by position.
 * LoadDefinitions rebuilds both lists from the files, with idols taking only their definition
 * values.
 */
#include "profile/PlayerInfo.h"

#include "foundation/XmlReaders.h"
#include "profile/GameInfo.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

int PlayerInfo::getChallengeState(int stageNumber, int levelNumber) const
{
    return g_GameInfo.getChallengeState(*this, stageNumber, levelNumber);
}

bool PlayerInfo::setChallengeState(int number, int state)
{
    return g_GameInfo.setChallengeState(*this, number, state);
}

void PlayerInfo::OpenChallenges()
{
    g_GameInfo.OpenChallenges(*this);
}

void PlayerInfo::CompleteChallengesUpToMax()
{
    g_GameInfo.CompleteChallengesUpToMax(*this);
}

bool PlayerInfo::LoadIdols(const TiXmlElement* savedIdol)
{
    TiXmlDocument definitions;
    if (!LoadIdolsFile(definitions))
        return false;
    // Definitions and saved states are paired by order, not by id; once the saved elements run
    // out, later idols keep their default state.
    for (const TiXmlElement* definition = definitions.RootElement()->FirstChildElement("Idol"); definition;
         definition = definition->NextSiblingElement("Idol")) {
        Idol idol;
        ReadXmlInt(definition, "id", &idol.id);
        ReadXmlInt(definition, "condition", &idol.condition);
        ReadXmlInt(definition, "levelsNum", &idol.levelsNum);
        if (savedIdol) {
            ReadXmlInt(savedIdol, "state", &idol.state);
            savedIdol = savedIdol->NextSiblingElement("Idol");
        }
        idols.push_back(idol);
    }
    return true;
}

void PlayerInfo::LoadDefinitions()
{
    achievements.clear();
    TiXmlDocument definitions;
    if (LoadAchievementsFile(definitions)) {
        int position = 0;
        for (const TiXmlElement* definition = definitions.RootElement()->FirstChildElement("Achievement"); definition;
             definition = definition->NextSiblingElement("Achievement")) {
            achievements.emplace_back();
            // Each achievement is given its zero-based position in the file.
            achievements.back().Load(definition, position++);
        }
    }
    idols.clear();
    // With no saved element, only the definitions are loaded.
    LoadIdols(nullptr);
}

Achievement* PlayerInfo::AchievementAt(int position)
{
    if (position >= 0 && position < int(achievements.size()))
        return &achievements[position];
    // The message counts positions from 1.
    LogError("Player \"" + name + "\" has no achievement " + IntToString(position + 1));
    return nullptr;
}
