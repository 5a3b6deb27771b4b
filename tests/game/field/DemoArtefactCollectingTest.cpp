// The gathering of a completed artefact in the real game on the demo: after the last level of a stage, and
// after the last bonus level, the screen darkens to 192 over the first phase (about 6.7 seconds at a stage's
// end, 16.7 after a bonus level), then to 255 in half a second, and the next screen takes over.
#include "support/DemoSession.h"
#include "support/DemoSteps.h"
#include "support/FieldMoves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/field/EndLevelManager.h"
#include "profile/GameInfo.h"

namespace {

using DemoTest::Driver;

// Points on the wooden posts beside the board, which stand still while the screen darkens (y up).
const GamePoint kPostPoints[] = {{357, 200}, {357, 320}, {708, 200}, {708, 320}};

int Brightness(Driver& d)
{
    int sum = 0;
    for (const GamePoint& p : kPostPoints) {
        const unsigned c = d.Pixel(p.x, 599 - p.y);
        sum += int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF);
    }
    return sum;
}

struct Darkening {
    double start = -1.0;
    int before = 0;
    std::vector<std::pair<double, double>> seen;  // seconds into the gathering, brightness left (0 .. 1)
};

// The brightness left at a time of the gathering: 1 - dim / 255, the dim rising to 192 at the speed of the
// first phase, then to 255 in half a second.
double Expected(double seconds, double speed)
{
    const double first = 1.0 / speed;
    const int dim = seconds < first ? int(seconds * speed * 192.0)
                                    : 192 + int(std::min((seconds - first) * 2.0, 1.0) * 63.0);
    return 1.0 - dim / 255.0;
}

// The gathering is watched frame by frame until the next screen comes, then checked.
void WatchTheGathering(DemoTest::DemoSession& session, double speed, const std::string& next)
{
    auto watched = std::make_shared<Darkening>();
    session
        .WaitFor("the field gathers the artefact",
                 [](Driver& d) { return ArtefactCollecting::s_current != nullptr && d.TopLayer() == "Field"; }, 20)
        .WaitFor("the screen darkens until " + next + " takes over",
                 [=](Driver& d) {
                     if (d.TopLayer() != "Field" || !ArtefactCollecting::s_current) {
                         EXPECT_EQ(d.TopLayer(), next);
                         return true;
                     }
                     if (watched->start < 0.0) {
                         watched->start = d.Seconds();
                         watched->before = Brightness(d);
                     } else {
                         watched->seen.emplace_back(d.Seconds() - watched->start,
                                                    double(Brightness(d)) / std::max(watched->before, 1));
                     }
                     return false;
                 },
                 40)
        .Do("it darkened as the phases go", [=](Driver&) {
            ASSERT_GT(watched->before, 300) << "the posts are lit before";
            ASSERT_FALSE(watched->seen.empty());
            const double first = 1.0 / speed;
            // Every frame within a frame's time of where the dim should be, but for the frames next to a
            // phase's end.
            int checked = 0;
            for (const auto& [seconds, left] : watched->seen) {
                if (std::fabs(seconds - first) < 0.1 || seconds > first + 0.45)
                    continue;
                const double step = 1.0 / 30.0;
                const double low = std::min(Expected(seconds - step, speed), Expected(seconds + step, speed));
                const double high = std::max(Expected(seconds - step, speed), Expected(seconds + step, speed));
                EXPECT_GE(left, low - 0.03) << "at " << seconds << " s";
                EXPECT_LE(left, high + 0.03) << "at " << seconds << " s";
                ++checked;
            }
            EXPECT_GT(checked, int(first * 25)) << "frames of the first phase";
            // Dark at the end of the first phase, black at the last frame, then the next screen.
            EXPECT_LT(watched->seen.back().second, 0.03);
            EXPECT_NEAR(watched->seen.back().first, first + 0.5, 0.15);
        });
}

TEST(DemoArtefactCollecting, TheLastLevelOfAStageDarkensTheScreenInSixAndAHalfSeconds)
{
    DemoTest::DemoSession session("gathering-stage");
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", DemoTest::TopIs("Menu"))
        .Do("a traveller on the first country's last level", [](Driver&) { DemoTest::NewPlayerAt("Gatherer", 1, 3); })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp);
    DemoTest::WinLevelFromTheMap(session);
    WatchTheGathering(session, 0.15, "Artifact");
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

TEST(DemoArtefactCollecting, TheLastBonusLevelDarkensTheScreenInSixteenAndAHalfSeconds)
{
    DemoTest::DemoSession session("gathering-calendar");
    session.CountEveryFrameAsAFullStep();
    DemoTest::StartTheLastBonusLevel(session);
    DemoTest::QuickWinTheLevel(session);
    WatchTheGathering(session, 0.06, "CongratulationBonusLevels");
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
