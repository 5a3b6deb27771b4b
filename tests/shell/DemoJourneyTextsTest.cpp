// The demo's texts tell of the journey the demo has: every text a player reads on the credits, the text
// widgets, the story pages and book and the finale's pages that counts the countries (or their stones) counts
// the countries of the journey (the stages of "LevelMap.xml" that have levels), and still fits where it is
// shown. With ORVANTHE_TEST_SCREENSHOTS set to a folder the credits are saved there as they roll.
#include "support/DemoSession.h"

#include "gui/GUIManager.h"
#include "profile/GameInfo.h"
#include "render/RenderDevice.h"
#include "widgets/FormattedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace {

using DemoTest::Driver;

// Countries of the journey: the first eight stages that have levels (the ninth holds the bonus levels).
int JourneyCountries()
{
    int countries = 0;
    const auto& stages = g_GameInfo.Stages();
    for (std::size_t s = 0; s < stages.size() && s < 8; ++s)
        countries += stages[s].levels.empty() ? 0 : 1;
    return countries;
}

const std::vector<std::string> kNumbers = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight",
                                           "nine", "ten"};

bool IsNumber(const std::string& word)
{
    return std::find(kNumbers.begin(), kNumbers.end(), word) != kNumbers.end();
}

// The number words of a text that count countries or stones ("three countries", "Eight stones").
std::vector<std::string> Counts(const std::string& text)
{
    std::vector<std::string> counts;
    std::istringstream words(text);
    std::string previous, word;
    while (words >> word) {
        std::string bare;
        for (char c : word)
            if (std::isalpha(static_cast<unsigned char>(c)))
                bare += char(std::tolower(static_cast<unsigned char>(c)));
        if ((bare == "countries" || bare == "stones") && IsNumber(previous))
            counts.push_back(previous);
        previous = bare;
    }
    return counts;
}

struct Shown {
    const char* id;
    const char* where;
    int width;  // the widest a line may be there
};

// Where the demo shows its texts, and the room a line has there: the credits roll is 600 wide, the text
// widgets' welcome and story are centred on the screen in the gallery's 740-wide frame, the story and
// finale pages are drawn letter by letter within the screen.
const Shown kShown[] = {
    {"Credits", "the credits roll", 600},      {"DemoWelcome", "the text widgets", 700},
    {"DemoStory", "the text widgets", 700},    {"StoryPage1", "the first story page", 760},
    {"StoryPage2", "the second story page", 760}, {"StoryPage3", "the third story page", 760},
    {"History1", "the story book", 760},       {"History2", "the story book", 760},
    {"History3", "the story book", 760},       {"EndText1", "the finale's pages", 760},
    {"EndText2", "the finale's pages", 760},   {"EndText3", "the finale's pages", 760},
    {"Congratulation1", "the finale's congratulation", 760},
    {"Congratulation2", "the finale's congratulation", 760},
};

TEST(DemoJourneyTexts, TheTextsCountTheCountriesOfTheJourneyAndFit)
{
    DemoTest::DemoSession session("journey-texts");
    session.WaitFor("menu is up", [](Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("every text that counts countries counts the journey's", [](Driver&) {
            const int countries = JourneyCountries();
            ASSERT_EQ(countries, 3);
            for (const Shown& shown : kShown) {
                SCOPED_TRACE(std::string(shown.id) + " on " + shown.where);
                const FormattedText* text = FindFormattedText(shown.id);
                ASSERT_NE(text, nullptr);
                std::string all;
                for (const TextLine& line : text->GetLines()) {
                    all += line._text + " ";
                    EXPECT_LE(Render::g_RenderDevice.GetTextWidth(line._text, line._font) * line._scale,
                              float(shown.width))
                        << line._text;
                }
                for (const std::string& count : Counts(all))
                    EXPECT_EQ(count, kNumbers[std::size_t(countries)]) << all;
            }
            // The credits' subtitle is the one that says how many.
            EXPECT_EQ(Counts(FindFormattedText("Credits")->GetLineText(1)), std::vector<std::string>{"three"});
        })
        .Do("press Credits", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Credits")); })
        .WaitFor("the credits roll", [](Driver& d) { return d.TopLayer() == "Credits"; })
        .Wait(4.0)
        .Do("picture of the credits", [](Driver&) { DemoTest::SaveScreenshot("journey-texts-credits.png"); });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
