// What the system reports about memory, and the refusal that follows from it.
#include <gtest/gtest.h>

#include <string>

#include "common/Error.h"
#include "common/Messages.h"
#include "input/AvailableMemory.h"
#include "input/PixelLimit.h"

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

TEST(AvailableMemory, AddsFreeSwapAndKeepsWithinTheControlGroup)
{
    EXPECT_EQ(availableMemory({}), std::nullopt);  // nothing reported: nothing refused
    EXPECT_EQ(availableMemory({100, 20, std::nullopt, std::nullopt}), 120u);
    EXPECT_EQ(availableMemory({100, std::nullopt, std::nullopt, std::nullopt}), 100u);
    EXPECT_EQ(availableMemory({100, 20, 1000, 950}), 50u);   // the group leaves less
    EXPECT_EQ(availableMemory({100, 20, 1000, 100}), 120u);  // the system has less
    EXPECT_EQ(availableMemory({std::nullopt, std::nullopt, 1000, 1200}), 0u);  // over its limit already
    EXPECT_EQ(availableMemory({100, 0, 1000, std::nullopt}), 100u);  // a limit without a usage says nothing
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

TEST(PixelLimit, CanBeLoweredButNotRaised)
{
    const std::uint64_t builtIn = pixelLimit();
    lowerPixelLimit(100);
    EXPECT_EQ(pixelLimit(), 100u);
    EXPECT_NO_THROW(checkPictureSize(10, 10));
    EXPECT_THROW(checkPictureSize(101, 1), Error);
    lowerPixelLimit(builtIn * 2);
    EXPECT_EQ(pixelLimit(), builtIn);
    lowerPixelLimit(builtIn);
}

} // namespace
} // namespace corvalen
