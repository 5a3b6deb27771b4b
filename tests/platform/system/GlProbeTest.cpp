#include "platform/system/GlProbe.h"

#include <gtest/gtest.h>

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

// Mesa reports the version this variable names, as an old driver would.
TEST(GlProbe, ContextBelowTheVersionAskedForFails)
{
    ASSERT_EQ(setenv("MESA_GL_VERSION_OVERRIDE", "1.4", 1), 0);
    EXPECT_FALSE(System::CanCreateOpenGlContext(2, 1));
    ASSERT_EQ(setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1), 0);
    EXPECT_TRUE(System::CanCreateOpenGlContext(2, 1));
    unsetenv("MESA_GL_VERSION_OVERRIDE");
}

} // namespace
