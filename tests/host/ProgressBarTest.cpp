// The progress bar of long commands: its line, silence off a terminal, and the engine's reports.

#include "host/ProgressBar.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using velk::host::ProgressBar;
using namespace std::chrono_literals;

TEST(ProgressBar, LineShowsDoneRateAndTimeLeft)
{
    struct Case {
        std::uint64_t done;
        double fraction;
        std::chrono::duration<double> elapsed;
        const char* line;
    };
    const Case cases[] = {
        {51200, 0.48, 2s, "import  [#########...........]  48%  51,200 rows  25,600/s  0:02 left"},
        {1000, -1.0, 500ms, "import  1,000 rows  2,000/s"},                          // total unknown: no bar, no time left
        {0, 0.0, 0s, "import  [....................]  0%  0 rows"},                 // nothing yet: no rate
        {100, 0.0001, 1s, "import  [....................]  0%  100 rows  100/s  2:46:39 left"},
        {1234567, 1.5, 10s, "import  [####################]  100%  1,234,567 rows  123,456/s  0:00 left"}, // clamped
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressBar::Line("import", "rows", c.done, c.fraction, c.elapsed), c.line) << c.line;
}

TEST(ProgressBar, DrawsNothingOnAStreamThatIsNoTerminal)
{
    std::ostringstream stream;
    EXPECT_FALSE(ProgressBar::DrawsOn(stream));
    {
        ProgressBar bar(stream, "pack", "records");
        bar.Update(10, 0.5);
        velk::host::ProgressDisplay display(stream, "index", "records");
        velk::ostrad::ReportProgress(velk::ostrad::ProgressStep, 2 * velk::ostrad::ProgressStep);
    }
    EXPECT_EQ(stream.str(), "");
}

// The engine's reports reach the innermost listener, every ProgressStep units and at the end,
// and the listener before it again once that one goes.
TEST(ProgressBar, EngineReportsReachTheInnermostListener)
{
    std::vector<std::uint64_t> outer;
    std::vector<std::uint64_t> inner;
    velk::ostrad::ProgressScope outerScope([&](std::uint64_t done, std::uint64_t) { outer.push_back(done); });
    {
        velk::ostrad::ProgressScope innerScope([&](std::uint64_t done, std::uint64_t) { inner.push_back(done); });
        for (std::uint64_t done = 1; done <= 1100; ++done)
            velk::ostrad::ReportProgress(done, 1100);
    }
    velk::ostrad::ReportProgress(velk::ostrad::ProgressStep, 0);
    EXPECT_EQ(inner, (std::vector<std::uint64_t>{512, 1024, 1100}));
    EXPECT_EQ(outer, (std::vector<std::uint64_t>{512}));
}

} // namespace
