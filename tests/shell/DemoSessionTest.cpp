#include "support/DemoSession.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

namespace {

// The demo's own flow, as a player clicks through it: menu, the widget screen and back, credits and back.
TEST(DemoSession, ClicksThroughTheDemoMenuAndRestartsOnTheSameProfile)
{
    DemoTest::DemoSession session("menu");
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("press Widgets", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Widgets")); })
        .WaitFor("widget screen is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Buttons"; })
        .Do("press Close", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Buttons", "Close")); })
        .WaitFor("back on the menu", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("press Credits", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Credits")); })
        .WaitFor("credits roll", [](DemoTest::Driver& d) { return d.TopLayer() == "Credits"; })
        .Do("press Back", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Credits", "Back")); })
        .WaitFor("menu again", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
    EXPECT_NE(session.Log().find("Application shutdown!"), std::string::npos);

    struct stat info {};
    ASSERT_EQ(stat((session.DataFolder() + "/GameInfo.xml").c_str(), &info), 0);

    // A second start on the same folders: the game comes up again on the saved profiles.
    session.WaitFor("menu is up after the restart", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

#ifdef __SANITIZE_ADDRESS__
// A leak of the game's own code, here one made on purpose inside a step of the running game.
__attribute__((noinline)) void LoseMemory()
{
    [[maybe_unused]] static void* volatile lost = nullptr;
    for (int i = 0; i < 8; ++i) {
        lost = std::malloc(4096);
        lost = nullptr;
    }
}

// Memory the system's D-Bus library allocates and keeps, as it keeps the session connection SDL opens until
// the process ends: a message the library makes and nobody releases.
void LibraryKeepsMemory()
{
    void* library = dlopen("libdbus-1.so.3", RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    using NewMessage = void* (*)(int type);
    const auto newMessage = reinterpret_cast<NewMessage>(dlsym(library, "dbus_message_new"));
    ASSERT_NE(newMessage, nullptr) << dlerror();
    constexpr int kMethodCall = 1;
    [[maybe_unused]] static void* volatile kept = nullptr;
    kept = newMessage(kMethodCall);
    kept = nullptr;
}
#endif

// In the sanitizer build the game's run ends with LeakSanitizer's check. What a system library keeps until
// the process ends (libdbus) is the library's and passes; a leak of our own still fails.
TEST(DemoSession, TheLeakCheckPassesLibrariesAndFailsALeakOfOurs)
{
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "only the sanitizer build checks for leaks";
#else
    struct Case {
        const char* name;
        void (*lose)();
        bool fails;
    } cases[] = {
        {"nothing lost", nullptr, false},
        {"libdbus keeps memory", LibraryKeepsMemory, false},
        {"a leak of ours", LoseMemory, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoTest::DemoSession session(c.fails ? "leak" : "no-leak");
        session.CheckLeaksAtTheEnd();
        const std::string report = session.GameFolder() + "/../stderr.txt";
        session.StderrTo(report);
        session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; });
        if (c.lose)
            session.Do("lose memory", [lose = c.lose](DemoTest::Driver&) { lose(); });
        testing::TestPartResultArray failures;
        bool ran = false;
        {
            const testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            ran = session.Run();
        }
        EXPECT_EQ(ran, !c.fails);
        EXPECT_EQ(failures.size(), c.fails ? 1 : 0);
        for (int i = 0; i < failures.size(); ++i)
            EXPECT_NE(std::string(failures.GetTestPartResult(i).message()).find("the game's run failed"),
                      std::string::npos)
                << failures.GetTestPartResult(i).message();
        std::ifstream in(report);
        const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(err.find("detected memory leaks") != std::string::npos, c.fails) << err;
        EXPECT_EQ(err.find("LoseMemory") != std::string::npos, c.fails) << err;
        // The library's memory was found and let pass by its suppression, not missed.
        if (c.lose == LibraryKeepsMemory) {
            EXPECT_NE(err.find("Suppressions used:"), std::string::npos) << err;
        }
        EXPECT_EQ(err.find("libdbus-1.so") != std::string::npos, c.lose == LibraryKeepsMemory) << err;
    }
#endif
}

} // namespace
