// The runners: files from disk and packs, script texts, calls by name, and the failures of each.
#include "ScriptTestSupport.h"

#include "foundation/LanguageSettings.h"
#include "foundation/ResourcePacks.h"
#include "foundation/TarBuilder.h"

#include <sys/stat.h>

namespace scripttest {
namespace {

// ResourcePacks is a process-wide instance, so archives added by a test are dropped before the
// next test.
class LuaScriptTest : public ScriptTest {
protected:
    void TearDown() override
    {
        ResourcePacks::Instance().Clear();
        ScriptTest::TearDown();
    }
};

TEST_F(LuaScriptTest, TextRunsInTheOneGlobalEnvironment)
{
    // Separate runs share one global table, so 41 set in one run becomes 42 in the next.
    ScriptRunString("counter = 41");
    ScriptRunString("counter = counter + 1");
    EXPECT_EQ(Eval("counter"), 42);
    EXPECT_EQ(LogCount("LUA"), 0);
}

TEST_F(LuaScriptTest, FailuresOfTextsAreLoggedEveryTime)
{
    struct Case {
        const char* text;
        const char* logged;
    };
    // A syntax error, raised values of string, table and nil type, and a runtime error. Where the
    // error value has no text, the log shows its type name.
    const Case cases[] = {
        {"x = = 1", "LUA ERROR"},
        {"error('boom')", "boom"},
        {"error({})", "table"},     // no text of its own: its type
        {"error()", "nil"},
        {"local t = nil; t.x = 1", "attempt to index"},
    };
    for (const Case& c : cases) {
        // Each text runs twice. Both runs must log, so a failure is not reported only the first
        // time. The Lua stack must be back at the fixture's recorded depth after each run.
        for (int run = 1; run <= 2; ++run) {
            const int errors = LogCount("LUA ERROR");
            const int texts = LogCount(c.logged);
            ScriptRunString(c.text);
            EXPECT_EQ(LogCount("LUA ERROR"), errors + 1) << c.text;
            EXPECT_GT(LogCount(c.logged), texts) << c.text;
            EXPECT_EQ(lua_gettop(g_LuaState), stackDepth) << c.text;
        }
    }
}

TEST_F(LuaScriptTest, FileRunsFromDiskWithOrWithoutByteOrderMark)
{
    ScriptRunFile(WriteFile("plain.lua", "fromPlain = 1\n"));
    // The byte order mark before the code is skipped, so the chunk compiles.
    ScriptRunFile(WriteFile("bom.lua", "\xEF\xBB\xBF" "fromBom = 2\n"));
    EXPECT_EQ(Eval("fromPlain"), 1);
    EXPECT_EQ(Eval("fromBom"), 2);
    EXPECT_EQ(LogCount("LUA"), 0);
}

TEST_F(LuaScriptTest, MissingOrBrokenFileIsACompileErrorAndNothingRuns)
{
    // A missing file is reported as a compile error with Lua's "cannot open" text.
    ScriptRunFile(dir + "/absent.lua");
    EXPECT_EQ(LogCount("LUA COMPILE ERROR"), 1);
    EXPECT_EQ(LogCount("cannot open"), 1);

    ScriptRunFile(WriteFile("broken.lua", "brokenRan = true\nif then\n"));
    EXPECT_EQ(LogCount("LUA COMPILE ERROR"), 2);
    // A file that fails to compile runs none of its lines, not even the valid first one.
    EXPECT_EQ(EvalString("brokenRan"), "nil");

    // A precompiled chunk (here a damaged one) is refused before Lua would run its unchecked code.
    ScriptRunFile(WriteFile("compiled.lua", std::string("\x1bLua\x52\x00\x01\x04\x08\x04\x08\x00\xff\xff", 15)));
    EXPECT_EQ(LogCount("LUA COMPILE ERROR"), 3);
    EXPECT_EQ(LogCount("binary chunk"), 1) << LogText();
}

TEST_F(LuaScriptTest, RunErrorKeepsWhatRanBeforeAndNamesTheFile)
{
    // Lines before the error keep their effect; the line after it never runs.
    const std::string file = WriteFile("third.lua", "first = 1\nsecond = 2\nerror('third fails')\nfourth = 4\n");
    ScriptRunFile(file);
    EXPECT_EQ(Eval("first + second"), 3);
    EXPECT_EQ(EvalString("fourth"), "nil");
    EXPECT_EQ(LogCount("LUA RUN ERROR [" + file + "]"), 1);
    EXPECT_EQ(LogCount("third fails"), 1);
}

TEST_F(LuaScriptTest, PackedScriptIsNamedAsPassedAndSkipsItsByteOrderMark)
{
    const std::string archive = WriteFile("scripts.tar", TarBuilder::Entry("scripts/packed.lua",
                                                                             "\xEF\xBB\xBF" "source = 'pack'\n"
                                                                             "error('from the pack')\n") +
                                                             TarBuilder::End());
    // Once the archive is added, the name below is found inside it.
    ASSERT_TRUE(ResourcePacks::Instance().AddArchive(archive));
    ScriptRunFile("scripts/packed.lua");
    EXPECT_EQ(EvalString("source"), "pack");
    // Lua quotes the chunk name, which is the name as passed, in its message.
    EXPECT_EQ(LogCount("[string \"scripts/packed.lua\"]:2: from the pack"), 1) << LogText();
}

TEST_F(LuaScriptTest, LanguageFolderCopyWinsWhenThePacksLackTheFile)
{
    ASSERT_TRUE(ResourcePacks::Instance().AddArchive(
        WriteFile("other.tar", TarBuilder::Entry("other.lua", "source = 'pack'") + TarBuilder::End())));
    WriteFile("lang.lua", "source = 'plain'");
    ASSERT_EQ(mkdir((dir + "/de").c_str(), 0700), 0);
    WriteFile("de/lang.lua", "source = 'language'\nerror('stop')");
    char buffer[4096];
    ASSERT_TRUE(getcwd(buffer, sizeof buffer));
    // The relative name "lang.lua" resolves in the test folder. The language folder copy is taken
    // over the plain copy, and the pack has no entry of that name.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    g_Language.SetFolder(dir + "/de/");
    ScriptRunFile("lang.lua");
    // The language settings and the working folder are restored before any expectation, so a
    // failed check cannot leave them changed.
    g_Language = LanguageSettings();
    ASSERT_EQ(chdir(buffer), 0);
    EXPECT_EQ(EvalString("source"), "language");
    // Lua's message quotes the path the script was read from.
    EXPECT_EQ(LogCount("de/lang.lua:2: stop"), 1) << LogText();
}

TEST_F(LuaScriptTest, CallingAMissingFunctionIsLoggedUnderItsName)
{
    EXPECT_FALSE(CallLuaFunction("NoSuchFunction"));
    // Whether or not a message is passed, a missing function gives false and logs under its name.
    EXPECT_FALSE(CallLuaFunction("NoSuchFunction", Message("Button", "press")));
    EXPECT_EQ(LogCount("LUA Error calling [NoSuchFunction]"), 2);
    EXPECT_EQ(LogCount("attempt to call a nil value"), 2);
}

TEST_F(LuaScriptTest, CalledFunctionGetsItsOwnCopyOfTheMessage)
{
    ScriptRunString(R"(
        function Handler(m)
            seen = m:getPublisher() .. "/" .. m:getData() .. "/" .. m:getIntegerParam()
            m:getVariables():setInt("touched", 1)
        end
        function Failing() error({}) end)");
    Message message("Button", "press", 7);
    EXPECT_TRUE(CallLuaFunction("Handler", message));
    EXPECT_EQ(EvalString("seen"), "Button/press/7");
    // The handler's write went to its own copy; the caller's message has no "touched" key.
    EXPECT_FALSE(message.getVariables().Contains("touched"));

    EXPECT_FALSE(CallLuaFunction("Failing"));
    EXPECT_EQ(LogCount("LUA Error calling [Failing]"), 1);
}

TEST_F(LuaScriptTest, GuardedGlobalsMakeAMissingFunctionAnErrorLineNotACrash)
{
    // The usual "strict" guard: reading an undeclared global raises an error.
    ScriptRunString("setmetatable(_G, {__index = function(_, key) error('undeclared ' .. key, 2) end})");
    EXPECT_FALSE(CallLuaFunction("Undeclared", Message("x")));
    ScriptRunString("setmetatable(_G, nil)");
    EXPECT_EQ(LogCount("LUA Error calling [Undeclared]"), 1);
    EXPECT_EQ(LogCount("undeclared Undeclared"), 1);
}

TEST_F(LuaScriptTest, Lua51FunctionsAreThere)
{
    // table.foreach and foreachi stop at and return the first non-nil result. math.mod keeps the
    // sign of the dividend, so -7 mod 3 is -1. setfenv on a C function such as print must raise.
    const char* checks[] = {
        "assert(table.getn({1, 2, 3}) == 3)",
        "local n = 0; assert(table.foreach({a = 1, b = 2}, function(k, v) n = n + v end) == nil and n == 3)",
        "assert(table.foreach({a = 5}, function(k, v) return k .. v end) == 'a5')",
        "local s = ''; table.foreachi({'x', 'y', 'z'}, function(i, v) s = s .. i .. v end); assert(s == '1x2y3z')",
        "assert(table.foreachi({'x', 'y'}, function(i, v) if v == 'y' then return i end end) == 2)",
        "assert(math.mod(7, 3) == 1 and math.mod(-7, 3) == -1)",
        "local t = {}; for w in string.gfind('one two', '%a+') do t[#t + 1] = w end; assert(t[2] == 'two')",
        "assert(type(gcinfo()) == 'number' and gcinfo() == math.floor(gcinfo()))",
        "assert(getfenv() == _G and getfenv(1) == _G and getfenv(print) == _G)",
        // A function given its own environment reads its globals from it; its siblings keep theirs.
        // (Distinct upvalues, or Lua 5.2 hands out one cached closure twice.)
        "local function make(n) return function() return marker, n end end "
        "local f, g = make(1), make(2); marker = 'global' "
        "assert(setfenv(f, {marker = 'own'}) == f) "
        "assert(f() == 'own' and g() == 'global' and getfenv(f).marker == 'own')",
        "local function f() setfenv(1, {answer = 42}); return answer end; assert(f() == 42)",
        "assert(not pcall(setfenv, print, {}))",
    };
    for (const char* check : checks)
        EXPECT_TRUE(RunsClean(check)) << check << "\n" << LogText();
}

} // namespace
} // namespace scripttest
