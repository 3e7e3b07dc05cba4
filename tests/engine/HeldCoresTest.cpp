// The cores shared out among conversions: the engine's helper threads start
// only on cores that no conversion holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/Conversion.h"
#include "engine/HeldCores.h"
#include "tests/support/SyntheticPictures.h"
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

#if defined(__linux__)
TEST(HeldCores, CountOnlyTheCoresTheProcessMayRunOn)
{
    unsigned counted = 0;
    // On a thread of its own, so that the test's own threads keep every core.
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            counted = HeldCores::machineCores();
    }).join();
    EXPECT_EQ(counted, 1u);
}
#endif

// What the helper threads write is joined in order: the same bytes as the
// calling thread writes alone, in every layout, at a scale that cuts an
// email table into more bands, with transparent pixels among the photo's.
TEST(HeldCores, EveryLayoutWritesTheSameBytesOnOneCoreAsOnMany)
{
    if (HeldCores::machineCores() < 2)
        GTEST_SKIP() << "one core: nothing to compare with";
    Raster picture = test::photoLikePicture(560, 1900, 5);
    for (int y = 300; y < 700; ++y)
        for (int x = 50; x < 200; ++x)
            picture.setPixel(x, y, transparentOver(rgb(255, 255, 255)));
    picture.noteTransparency();
    for (const TableLayout layout : {TableLayout::classic, TableLayout::exact, TableLayout::compact, TableLayout::email})
        for (const int scale : {1, 3}) {
            const TableOptions options = TableOptions::checked(layout, scale);
            StringSink onMany;
            writeTable(picture, options, onMany);
            StringSink onOne;
            {
                const HeldCores all(HeldCores::machineCores());
                writeTable(picture, options, onOne);
            }
            EXPECT_TRUE(onMany.text() == onOne.text()) << "layout " << static_cast<int>(layout) << ", scale " << scale;
        }
}

} // namespace
} // namespace corvalen
