// The cores shared out among conversions: the engine's helper threads start
// only on cores that no conversion holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "engine/Conversion.h"
#include "engine/HeldCores.h"
#include "tests/support/TableText.h"

namespace corvalen {
namespace {

std::size_t threadsOfProcess()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// The most threads the process ran while the engine wrote the picture's classic table.
std::size_t mostThreadsWhileWriting(const Raster& picture)
{
    std::size_t most = 0;
    StringSink sink;
    writeTable(picture, TableOptions{}, sink, [&](int) { most = std::max(most, threadsOfProcess()); });
    return most;
}

TEST(HeldCores, TakeOnlyTheCoresFreeAndGiveThemBack)
{
    const unsigned cores = HeldCores::machineCores();
    {
        const HeldCores all(cores + 5);
        EXPECT_EQ(all.count(), cores);
        const HeldCores none(1);
        EXPECT_EQ(none.count(), 0u);
    }
    const HeldCores again(cores);
    EXPECT_EQ(again.count(), cores);
}

TEST(HeldCores, EngineHelpersStartOnlyOnCoresNobodyHolds)
{
    const unsigned cores = HeldCores::machineCores();
    if (cores < 2)
        GTEST_SKIP() << "one core: the engine starts no helper anyway";
    // Every row its own, over many batches of rows.
    Raster picture(600, 600);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, rgb(x, y, x ^ y));
    const std::size_t alone = threadsOfProcess();
    EXPECT_EQ(mostThreadsWhileWriting(picture), alone + cores - 1);
    {
        const HeldCores jobs(cores); // as many jobs as cores, this one among them
        EXPECT_EQ(mostThreadsWhileWriting(picture), alone);
    }
    EXPECT_EQ(mostThreadsWhileWriting(picture), alone + cores - 1);
}

} // namespace
} // namespace corvalen
