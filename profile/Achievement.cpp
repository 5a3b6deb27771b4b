#include "profile/Achievement.h"

#include "foundation/XmlReaders.h"
#include "gui/TextBlock.h"
#include "profile/AchievementPopups.h"
#include "profile/GameInfo.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

void Achievement::Load(const TiXmlElement* definition, int position)
{
    id = position + 1;
    condition = 1;
    type = 0;
    state = 0;
    progress = 0;
    // A definition without its numbers would complete at once or land at a wrong position: report it.
    // Every number is read, whichever is missing.
    bool complete = ReadXmlInt(definition, "id", &id);
    complete = ReadXmlInt(definition, "condition", &condition) && complete;
    complete = ReadXmlInt(definition, "type", &type) && complete;
    if (!complete)
        LogError("Achievements.xml: achievement " + IntToString(position + 1) + " lacks id, condition or type");
    // Set directly: re-substituting every text for each record of each player would cost far more.
    g_TextVariables["condition" + IntToString(id)] = IntToString(condition);
}

void Achievement::AddProgress(int amount)
{
    if (state != 0)
        return;
    progress += amount;
    if (progress >= condition || amount < 0) {
        state = 2;
        g_AchievementPopups.AddPopup(id);
    }
}

int Achievement::ResetProgressForType(int t)
{
    if (type >= t)
        progress = 0;
    return type;
}

bool LoadAchievementsFile(TiXmlDocument& document)
{
    return LoadXmlFile(document, "Achievements.xml") && document.RootElement();
}

bool LoadIdolsFile(TiXmlDocument& document)
{
    return LoadXmlFile(document, "Idols.xml") && document.RootElement();
}
