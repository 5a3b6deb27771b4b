// The demo's own start script, run in the demo folder the build assembles.
#include "ScriptTestSupport.h"

#include <unistd.h>

namespace scripttest {
namespace {

class DemoScriptTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        char buffer[4096];
        ASSERT_TRUE(getcwd(buffer, sizeof buffer));
        workingFolder = buffer;
        ASSERT_EQ(chdir(DEMO_GAME_FOLDER), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(workingFolder.c_str()), 0);
        ScriptTest::TearDown();
    }
    std::string workingFolder;
};

TEST_F(DemoScriptTest, StartScriptOpensTheMenuWithoutScriptErrors)
{
    ScriptRunFile("start.lua");
    EXPECT_EQ(g_Screen.GetTopLayerName(), "Menu");
    EXPECT_EQ(LogCount("LUA"), 0) << LogText();
    // The menu's handler is the script's.
    g_MessageQueue.Post(Message("Other", "press"));
    g_Screen.DispatchMessages();
    EXPECT_EQ(LogCount("LUA"), 0) << LogText();
}

} // namespace
} // namespace scripttest
