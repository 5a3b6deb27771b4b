#include "platform/system/GlProbe.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

TEST(GlProbe, VersionTextDecides)
{
    struct Case {
        const char* version;
        bool atLeast21;
    } cases[] = {
        {"2.1 Mesa 22.3.6", true},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", true},
        {"3.0", true},
        {"2.0 Mesa 22.3.6", false},
        {"1.4", false},
        {"OpenGL ES 3.2 Mesa", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(System::OpenGlVersionAtLeast(c.version, 2, 1), c.atLeast21) << (c.version ? c.version : "null");
}

// A probe in a process of its own, under Mesa's version override: a driver reads the variable once per load,
// and the sanitizer build keeps every library loaded.
bool ProbeUnderVersionOverride(const char* version)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setenv("MESA_GL_VERSION_OVERRIDE", version, 1);
        _exit(System::CanCreateOpenGlContext(2, 1) ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Mesa reports the version the variable names, as an old driver would.
TEST(GlProbe, ContextBelowTheVersionAskedForFails)
{
    EXPECT_FALSE(ProbeUnderVersionOverride("1.4"));
    EXPECT_TRUE(ProbeUnderVersionOverride("2.1"));
}

} // namespace
