#include "foundation/InstalledHost.h"

#include <gtest/gtest.h>

namespace {

// A host with state, so the test can tell the default instance from the installed one.
class CountingHost {
public:
    virtual ~CountingHost() = default;
    virtual int Answer() { return 0; }
    int _calls = 0;
};

class FortyTwoHost : public CountingHost {
public:
    int Answer() override { return 42; }
};

CountingHost& GetCountingHost() { return InstalledHost<CountingHost>::Get(); }

TEST(InstalledHostTest, DefaultAnswersUntilInstalledAndAgainAfterNull)
{
    EXPECT_EQ(GetCountingHost().Answer(), 0) << "nothing installed yet";
    CountingHost& fallback = GetCountingHost();
    // The default lives as long as the program: earlier runs of this case may have counted too.
    const int calls = ++fallback._calls;

    FortyTwoHost installed;
    InstalledHost<CountingHost>::Set(&installed);
    EXPECT_EQ(&GetCountingHost(), &installed);
    EXPECT_EQ(GetCountingHost().Answer(), 42) << "the installed host's overrides answer";

    InstalledHost<CountingHost>::Set(nullptr);
    EXPECT_EQ(&GetCountingHost(), &fallback) << "null brings back the same default, its state kept";
    EXPECT_EQ(GetCountingHost()._calls, calls);
    EXPECT_EQ(GetCountingHost().Answer(), 0);
}

} // namespace
