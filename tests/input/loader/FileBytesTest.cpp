// Reading a picture file: a regular file whole at its size, anything else
// only up to a limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "common/Error.h"
#include "input/FileBytes.h"
#include "input/PixelLimit.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/ScratchFolder.h"

namespace corvalen {
namespace {

// Returns the message of the Error that readFileBytes throws, after checking its kind; returns
// "read" when nothing is thrown, so a test expecting a message fails with a readable value.
std::string failureOf(const std::string& path, std::uint64_t limit, ErrorKind kind)
{
    try {
        readFileBytes(path, limit);
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), kind) << error.what();
        return error.what();
    }
    return "read";
}

// The bytes written into a pipe by another thread, read through its path.
std::vector<std::uint8_t> throughPipe(std::size_t size, std::uint64_t limit)
{
    int ends[2];
    // ends[0] is the read end and ends[1] the write end; O_CLOEXEC keeps them out of any child
    // process.
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    // Writes block while the pipe is full until the reader drains it, so the feeder must run
    // beside the read. Closing the write end gives the reader its end of file, and a failed write
    // ends the loop.
    std::jthread feeder([&] {
        const std::vector<std::uint8_t> bytes(size, 0x5A);
        for (std::size_t done = 0; done < size;) {
            const ssize_t put = ::write(ends[1], bytes.data() + done, size - done);
            if (put <= 0)
                break;
            done += static_cast<std::size_t>(put);
        }
        ::close(ends[1]);
    });
    // Opening the pipe through /dev/fd makes readFileBytes meet a file that is not regular, so the
    // limit applies.
    const std::string path = "/dev/fd/" + std::to_string(ends[0]);
    std::vector<std::uint8_t> read;
    // The read end is closed on both paths so the feeder's writes fail and its jthread can join;
    // the error is rethrown for EXPECT_THROW.
    try {
        read = readFileBytes(path, limit);
    } catch (...) {
        ::close(ends[0]);
        throw;
    }
    ::close(ends[0]);
    return read;
}

TEST(FileBytes, RegularFileIsReadWholeWhateverTheLimit)
{
    const test::ScratchFolder folder("corvalen-filebytes");
    const std::string path = (folder / "big.gif").string();
    test::saveFile(path, test::Bytes(300000, 7));
    // The limit of 1000 is far below the file's 300000 bytes, yet a regular file is read whole,
    // and a capacity equal to the size shows the buffer was not grown past it.
    const std::vector<std::uint8_t> bytes = readFileBytes(path, 1000);
    EXPECT_EQ(bytes.size(), 300000u);
    EXPECT_EQ(bytes.capacity(), 300000u);
}

TEST(FileBytes, EndlessDeviceStopsAtTheLimit)
{
    // /dev/zero never ends, so only the limit of 100000 bytes stops the read.
    EXPECT_EQ(failureOf("/dev/zero", 100000, ErrorKind::tooLarge),
              "File /dev/zero is larger than a picture can be (over 100000 bytes)");
}

TEST(FileBytes, PipeIsReadUpToTheLimitAndNoFurther)
{
    // Empty, one byte and exactly the limit of 200000 are all read whole; one byte more than the
    // limit throws.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{200000}})
        EXPECT_EQ(throughPipe(size, 200000).size(), size);
    EXPECT_THROW(throughPipe(200001, 200000), Error);
}

TEST(FileBytes, PictureLimitAllowsTheLargestUncompressedBitmap)
{
    // A 32-bit bitmap of the largest picture, with its headers.
    EXPECT_GE(maxPictureFileBytes, maxPicturePixels * 4 + 14 + 124);
}

} // namespace
} // namespace corvalen
