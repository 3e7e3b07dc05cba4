// Whole reads and writes of a descriptor: they stop at the file's end, keep
// the file position when given an offset, and report a failed write.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "common/Descriptor.h"
#include "common/DescriptorTransfer.h"

namespace corvalen {
namespace {

// A pipe holding `text`, its writing end closed.
Descriptor pipeHolding(const std::string& text)
{
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    Descriptor writing(ends[1]);
    EXPECT_TRUE(writeFully(writing.get(), text.data(), text.size()));
    return Descriptor(ends[0]);
}

TEST(DescriptorTransfer, ReadStopsAtTheEndWithoutFailing)
{
    const Descriptor pipe = pipeHolding("seven b");
    char bytes[16] = {};
    const Transfer read = readFully(pipe.get(), bytes, sizeof bytes);
    EXPECT_FALSE(read.failed);
    EXPECT_EQ(std::string(bytes, read.moved), "seven b");
}

TEST(DescriptorTransfer, ReadAtAnOffsetLeavesThePositionAlone)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const int fd = ::fileno(file);
    ASSERT_TRUE(writeFullyAt(fd, "0123456789", 10, 0));
    ASSERT_TRUE(writeFullyAt(fd, "ab", 2, 12)); // a hole of two zero bytes before it
    char bytes[8] = {};
    const Transfer read = readFullyAt(fd, bytes, sizeof bytes, 7);
    EXPECT_FALSE(read.failed);
    EXPECT_EQ(std::string(bytes, read.moved), std::string("789\0\0ab", 7));
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 0);
    std::fclose(file);
}

TEST(DescriptorTransfer, FailuresAreReported)
{
    const Descriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.valid());
    EXPECT_FALSE(writeFully(full.get(), "x", 1));
    EXPECT_TRUE(writeFully(full.get(), "", 0)); // nothing to write: nothing fails
    char byte = 0;
    const Transfer read = readFully(full.get(), &byte, 1); // open for writing only
    EXPECT_TRUE(read.failed);
    EXPECT_EQ(read.moved, 0u);
}

} // namespace
} // namespace corvalen
