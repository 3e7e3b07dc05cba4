// What the system reports about memory, and the refusal that follows from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/Error.h"
#include "common/Messages.h"
#include "common/AvailableMemory.h"
#include "input/PixelLimit.h"
#include "tests/support/ScratchFolder.h"

namespace corvalen {
namespace {

constexpr std::uint64_t KiB = 1024;

struct MemInfoCase {
    const char* name;
    std::string text;
    std::optional<std::uint64_t> available;
    std::optional<std::uint64_t> freeSwap;
};

void PrintTo(const MemInfoCase& c, std::ostream* os) { *os << c.name; }

class MemInfo : public testing::TestWithParam<MemInfoCase> {};

TEST_P(MemInfo, ReadsAvailableAndFreeSwap)
{
    MemoryReport report;
    readMemInfo(GetParam().text, report);
    EXPECT_EQ(report.available, GetParam().available);
    EXPECT_EQ(report.freeSwap, GetParam().freeSwap);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MemInfo,
    testing::Values(
        MemInfoCase{"Linux",
                    "MemTotal:       24570000 kB\nMemFree:         1000 kB\nMemAvailable:   20000000 kB\n"
                    "SwapTotal:       2000 kB\nSwapFree:        1500 kB\n",
                    20000000 * KiB, 1500 * KiB},
        MemInfoCase{"NoSwapLine", "MemAvailable: 7 kB\n", 7 * KiB, std::nullopt},
        // A field name inside another's must not be taken for it.
        MemInfoCase{"NameInsideAnother", "XMemAvailable: 9 kB\nMemAvailable: 8 kB\n", 8 * KiB, std::nullopt},
        MemInfoCase{"Garbled", "MemAvailable: lots\nSwapFree:\n", std::nullopt, std::nullopt},
        MemInfoCase{"Empty", "", std::nullopt, std::nullopt}));

MemoryReport reportOf(std::optional<std::uint64_t> available, std::optional<std::uint64_t> freeSwap,
                      std::vector<GroupMemory> groups = {})
{
    return MemoryReport{available, freeSwap, std::move(groups)};
}

TEST(AvailableMemory, AddsFreeSwapAndKeepsWithinTheControlGroups)
{
    EXPECT_EQ(availableMemory({}), std::nullopt);  // nothing reported: nothing refused
    EXPECT_EQ(availableMemory(reportOf(100, 20)), 120u);
    EXPECT_EQ(availableMemory(reportOf(100, std::nullopt)), 100u);
    EXPECT_EQ(availableMemory(reportOf(100, 20, {{1000, 950}})), 50u);                    // the group leaves less
    EXPECT_EQ(availableMemory(reportOf(100, 20, {{1000, 100}})), 120u);                   // the system has less
    EXPECT_EQ(availableMemory(reportOf(std::nullopt, std::nullopt, {{1000, 1200}})), 0u); // over its limit already
    EXPECT_EQ(availableMemory(reportOf(100, 0, {{1000, std::nullopt}})), 100u); // a limit without a usage says nothing
    // The page cache in the usage is taken back before the group is refused.
    EXPECT_EQ(availableMemory(reportOf(5000, 0, {{1000, 950, 600}})), 650u);
    EXPECT_EQ(availableMemory(reportOf(5000, 0, {{1000, 100, 600}})), 1000u); // more cache than usage, read apart
    // A group above the process's own limits it too, with what its other
    // members use.
    EXPECT_EQ(availableMemory(reportOf(5000, 0, {{std::nullopt, 100}, {500, 300}})), 200u);
    EXPECT_EQ(availableMemory(reportOf(5000, 0, {{800, 100}, {2000, 1900}})), 100u);
    EXPECT_EQ(availableMemory(reportOf(5000, 0, {{800, 700}, {2000, 1900, 1500}})), 100u);
}

// A made-up /proc and /sys/fs/cgroup: a batch job in a container whose limit
// is set on the job's parent group, with most of its usage page cache.
class ControlGroupTree : public testing::Test {
protected:
    void write(const std::string& path, const std::string& text)
    {
        const std::filesystem::path file = root_ / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    test::ScratchFolder root_{"corvalen-cgroup"};
};

TEST_F(ControlGroupTree, TakesTheTightestLimitUpTheHierarchyAndCountsCacheAsAvailable)
{
    constexpr std::uint64_t MiB = 1024 * 1024;
    write("proc/meminfo", "MemAvailable:   8388608 kB\nSwapFree:  0 kB\n"); // 8 GiB
    write("proc/self/cgroup", "0::/jobs.slice/batch/worker\n");
    write("sys/fs/cgroup/memory.stat", "anon 1\n"); // the hierarchy's root: no limit
    write("sys/fs/cgroup/jobs.slice/memory.max", "max\n");
    write("sys/fs/cgroup/jobs.slice/memory.current", std::to_string(3000 * MiB) + "\n");
    write("sys/fs/cgroup/jobs.slice/batch/memory.max", std::to_string(2048 * MiB) + "\n");
    write("sys/fs/cgroup/jobs.slice/batch/memory.current", std::to_string(1900 * MiB) + "\n");
    write("sys/fs/cgroup/jobs.slice/batch/memory.stat",
          "anon " + std::to_string(300 * MiB) + "\nfile " + std::to_string(1600 * MiB) + "\nactive_file " +
              std::to_string(600 * MiB) + "\ninactive_file " + std::to_string(1000 * MiB) + "\nfile_dirty 5\n");
    write("sys/fs/cgroup/jobs.slice/batch/worker/memory.max", "max\n");
    write("sys/fs/cgroup/jobs.slice/batch/worker/memory.current", std::to_string(1800 * MiB) + "\n");

    const MemoryReport report = currentMemoryReport(root_.path().string());
    ASSERT_EQ(report.groups.size(), 4u); // worker, batch, jobs.slice, the root
    EXPECT_EQ(report.groups[1].limit, 2048 * MiB);
    EXPECT_EQ(report.groups[1].reclaimable, 1600 * MiB);
    EXPECT_EQ(report.groups[3].limit, std::nullopt);
    // batch: 2048 MiB less the 300 MiB it uses beyond its cache.
    EXPECT_EQ(availableMemory(report), 1748 * MiB);
}

TEST_F(ControlGroupTree, WithoutControlGroupsTheSystemAlone)
{
    write("proc/meminfo", "MemAvailable:   1024 kB\nSwapFree:  1024 kB\n");
    const MemoryReport report = currentMemoryReport(root_.path().string());
    EXPECT_TRUE(report.groups.empty());
    EXPECT_EQ(availableMemory(report), 2048u * 1024);
}

TEST(AvailableMemory, ThisMachineReportsSome)
{
    const std::optional<std::uint64_t> available = availableMemory(currentMemoryReport());
    ASSERT_TRUE(available.has_value());
    EXPECT_GT(*available, 0u);
    checkMemoryFor(1 << 20);  // a megabyte is always there
}

// A need beyond everything the machine has is refused at once, by the check
// alone (no page is touched: the largest raster would take 4 GiB).
TEST(AvailableMemory, ANeedBeyondTheMachineIsRefusedWithOutOfMemory)
{
    try {
        checkMemoryFor(UINT64_MAX / 2);
        FAIL() << "not refused";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), ErrorKind::outOfMemory);
        EXPECT_EQ(error.what(), messages::outOfMemory.text);
    }
}

TEST(PixelLimit, ALimitGivenLowersTheBuiltInOneButCannotRaiseIt)
{
    EXPECT_NO_THROW(checkPictureSize(10, 10, 100));
    EXPECT_THROW(checkPictureSize(101, 1, 100), Error);
    EXPECT_THROW(checkPictureSize(maxPicturePixels + 1, 1, maxPicturePixels * 2), Error);
    // The limit is the caller's alone: none given, the built-in one.
    EXPECT_NO_THROW(checkPictureSize(101, 1));
}

} // namespace
} // namespace corvalen
