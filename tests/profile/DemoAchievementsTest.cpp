// The demo's achievements against what earns them: every achievement the game, the world map, the artifact
// screen or a demo script can award says, in its name and lines, what earns it and how often (its condition,
// read from "Achievements.xml"), and the countries they name are those of the journey ("LevelMap.xml").
#include "ProfileFixture.h"

#include "foundation/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/TextBlock.h"
#include "widgets/FormattedText.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace {

const std::string kGame = DEMO_GAME_DIR;

// How far a count of progress reaches: across levels (types 0 and 1), or within one level (type 2: the end
// of a level clears it, and the field clears its streaks with it; a type 3 count starts again at each move).
enum Scope { kAcrossLevels, kOneLevel, kAnyScope };

struct Earned {
    int id;
    const char* earnedBy;               // what the program does
    std::vector<std::string> words;     // what the name and lines must say about it
    bool counted;                       // the lines name the condition's number
    Scope scope;
};

// Every achievement the demo can award, by its id (its place in every player's list, plus one).
const std::vector<Earned> kEarned = {
    {1, "a group as large as the condition, without a bonus", {"exactly", "chips", "one group", "without a bonus"}, true, kAnyScope},
    {2, "the first use of a bonus kind on a level", {"bonus", "first", "level"}, true, kAcrossLevels},
    {3, "the sun charged to the full", {"charge", "sun"}, true, kAcrossLevels},
    {4, "a chip destroyed", {"chips"}, true, kAcrossLevels},
    {5, "the sun fired", {"fire", "sun"}, true, kAcrossLevels},
    {6, "a time bomb cleared (it explodes)", {"time bombs"}, true, kAcrossLevels},
    {7, "time bombs matched in lines", {"time bombs", "lines", "one level"}, true, kOneLevel},
    {8, "sand removed", {"sand"}, true, kAcrossLevels},
    {9, "garbage removed", {"garbage"}, true, kAcrossLevels},
    {10, "ice broken", {"ice"}, true, kAcrossLevels},
    {11, "a chip unlocked", {"locked chips"}, true, kAcrossLevels},
    {12, "a level won with less than ten seconds left", {"level", "less than", "ten seconds"}, false, kOneLevel},
    {13, "a box crashed", {"boxes"}, true, kAcrossLevels},
    {14, "the same first colour on moves in a row", {"one colour", "moves in a row"}, true, kOneLevel},
    {15, "a line of four or more on moves in a row", {"four or more", "moves in a row"}, true, kOneLevel},
    {16, "two pieces in one move", {"two pieces", "one move"}, false, kAnyScope},
    {17, "four pieces in one move", {"four pieces", "one move"}, false, kAnyScope},
    {18, "the bomb bonus", {"bomb bonus"}, true, kAcrossLevels},
    {19, "the flash bonus", {"flash bonus"}, true, kAcrossLevels},
    {20, "the swap bonus", {"swap bonus"}, true, kAcrossLevels},
    {21, "the time bonus", {"time bonus"}, true, kAcrossLevels},
    {22, "the more-games pages opened", {"other games"}, false, kAnyScope},
    {23, "different levels completed since the player was chosen", {"different", "levels", "one sitting"}, true, kAnyScope},
    {33, "a chip of the broken sword's colour (yellow triangles) destroyed", {"yellow", "triangles"}, true, kAcrossLevels},
    {42, "every challenge of the countries that have them", {"every challenge", "journey"}, false, kAnyScope},
    {43, "the calendar flown to the map", {"calendar", "map"}, true, kAcrossLevels},
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

class DemoAchievements : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        InstallFormattedTextBlocks();
        g_GUIManager.LoadText(kGame + "/texts/achievements.xml");
        ASSERT_TRUE(definitions.LoadFile(kGame + "/Achievements.xml"));
        int position = 0;
        for (const TiXmlElement* e = definitions.RootElement()->FirstChildElement("Achievement"); e;
             e = e->NextSiblingElement("Achievement"), ++position) {
            Achievement record;
            record.Load(e, position);  // publishes "condition<id>"
            records.push_back(record);
        }
        TiXmlDocument map;
        ASSERT_TRUE(map.LoadFile(kGame + "/LevelMap.xml"));
        for (const TiXmlElement* stage = map.RootElement()->FirstChildElement("Stage"); stage;
             stage = stage->NextSiblingElement("Stage")) {
            std::string local;
            if (const TiXmlElement* names = stage->FirstChildElement("local"))
                ReadXmlString(names, "en", &local);
            (stage->FirstChildElement("Level") ? journey : elsewhere).push_back(local);
        }
        // The ninth stage holds the bonus levels.
        ASSERT_EQ(journey.size() + elsewhere.size(), 9u);
        journey.pop_back();
    }

    // A text block's lines, variables substituted as the pop-up and the list substitute them.
    static std::string Lines(const std::string& id)
    {
        TextBlock* block = FindTextResource(id);
        if (!block)
            return "";
        block->SubstituteVariables();
        std::string text;
        for (int line = 0; line < block->GetLineCount(); ++line)
            text += block->GetLineText(line) + " ";
        return text;
    }
    std::string NameId(int id) const
    {
        const TiXmlElement* e = definitions.RootElement()->FirstChildElement("Achievement");
        for (int position = 1; position < id && e; ++position)
            e = e->NextSiblingElement("Achievement");
        std::string name;
        if (e)
            ReadXmlString(e, "name", &name);
        return name;
    }
    // The name and the lines a player reads of the achievement: on its pop-up and on its list row, open and
    // earned.
    std::vector<std::string> Texts(int id) const
    {
        const std::string n = std::to_string(id);
        const std::string name = GetTextResource(NameId(id)) + ": ";
        return {name + Lines("PopupListItem" + n), name + Lines("ListItem" + n), name + Lines("CompleteListItem" + n)};
    }

    TiXmlDocument definitions;
    std::vector<Achievement> records;
    std::vector<std::string> journey;    // the countries with levels, in stage order
    std::vector<std::string> elsewhere;  // the stages without levels (the bonus stage's name among them)
};

TEST_F(DemoAchievements, EveryAchievementTheDemoAwardsSaysWhatEarnsItAndHowOften)
{
    ASSERT_EQ(records.size(), 43u);
    for (std::size_t position = 0; position < records.size(); ++position)
        EXPECT_EQ(records[position].id, int(position) + 1) << "the game raises achievements by their place";
    for (const Earned& e : kEarned) {
        SCOPED_TRACE("achievement " + std::to_string(e.id) + ", earned by " + e.earnedBy);
        const Achievement& record = records.at(std::size_t(e.id - 1));
        for (const std::string& text : Texts(e.id)) {
            EXPECT_EQ(text.find('#'), std::string::npos) << text;
            for (const std::string& word : e.words)
                EXPECT_NE(Lower(text).find(word), std::string::npos) << "\"" << word << "\" in: " << text;
            if (e.counted) {
                EXPECT_GT(record.condition, 1);
                EXPECT_NE(text.find(" " + std::to_string(record.condition) + " "), std::string::npos)
                    << record.condition << " in: " << text;
            }
        }
        if (e.scope == kAcrossLevels) {
            EXPECT_LE(record.type, 1) << "a count across levels is not cleared at a level's end";
        } else if (e.scope == kOneLevel) {
            EXPECT_EQ(record.type, 2) << "a count within a level is cleared at its end, not at every move";
        }
    }
}

// A country's achievements name the country the player finished: reaching stage s + 1 (the world map and
// the artifact screen award it once its stone is set) names country s and, while there is one, the next;
// winning every challenge of a country names it. The countries past the journey's last have no levels, so
// their achievements cannot be earned, and say so without naming a country the journey does not have.
TEST_F(DemoAchievements, CountryAchievementsNameTheCountriesOfTheJourney)
{
    ASSERT_EQ(journey.size(), 3u);
    const int countries = int(journey.size());
    for (int c = 1; c <= 8; ++c) {
        const int reached = 22 + c + 1;  // position 21 + maxStage, maxStage = c + 1
        const int champion = 33 + c;     // position 32 + c
        for (int id : {reached, champion}) {
            SCOPED_TRACE("achievement " + std::to_string(id) + ", country " + std::to_string(c));
            const std::vector<std::string> texts = Texts(id);
            for (const std::string& text : texts) {
                if (c <= countries) {
                    EXPECT_NE(text.find(journey[std::size_t(c - 1)]), std::string::npos) << text;
                    if (id == reached && c < countries) {
                        EXPECT_NE(text.find(journey[std::size_t(c)]), std::string::npos) << text;
                    }
                    if (id == reached && c == countries) {
                        EXPECT_NE(Lower(text).find("last country"), std::string::npos) << text;
                    }
                } else if (&text != &texts.back()) {
                    // The lines of one earned are never shown.
                    EXPECT_NE(text.find("not on this journey"), std::string::npos) << text;
                }
            }
        }
    }
    // No name or line of any achievement (every one has its row in the list) names a country off the journey.
    for (int id = 1; id <= 43; ++id)
        for (const std::string& text : Texts(id))
            for (const std::string& country : elsewhere)
                EXPECT_EQ(text.find(country), std::string::npos) << country << " in: " << text;
}

} // namespace
