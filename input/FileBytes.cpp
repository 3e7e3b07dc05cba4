#include "input/FileBytes.h"

#include <algorithm>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Descriptor.h"
#include "common/DescriptorTransfer.h"
#include "common/Error.h"
#include "common/Messages.h"
#include "input/PixelLimit.h"

namespace corvalen {

namespace {

// Reads into bytes[from, to) until that is full or the file ends; returns
// where the bytes end.
std::size_t readInto(int fd, std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to)
{
    const Transfer read = readFully(fd, bytes.data() + from, to - from);
    if (read.failed)
        throw Error(messages::streamReadError);
    return from + read.moved;
}

// A file that may change while it is read: its size at opening is what is
// read, in one allocation.
std::vector<std::uint8_t> readRegular(int fd, std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    bytes.resize(readInto(fd, bytes, 0, size));
    return bytes;
}

std::vector<std::uint8_t> readStream(int fd, const std::string& path, std::uint64_t limit)
{
    constexpr std::size_t chunk = 1 << 16;
    std::vector<std::uint8_t> bytes;
    std::size_t used = 0;
    for (;;) {
        // One byte past the limit tells a stream that is too long from one
        // that is exactly as long.
        const std::uint64_t wanted = std::min<std::uint64_t>(std::max<std::size_t>(2 * used, chunk), limit + 1);
        if (wanted <= used)
            throw messages::fileTooLarge(path, limit);
        bytes.resize(static_cast<std::size_t>(wanted));
        const std::size_t end = readInto(fd, bytes, used, bytes.size());
        if (end < bytes.size()) {
            bytes.resize(end);
            return bytes;
        }
        used = end;
    }
}

} // namespace

std::vector<std::uint8_t> readFileBytes(const std::string& path, std::uint64_t limit)
{
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid())
        throw messages::cannotOpenFile(path);
    return readDescriptorBytes(file.get(), path, limit);
}

std::vector<std::uint8_t> readDescriptorBytes(int fd, const std::string& path, std::uint64_t limit)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw Error(messages::streamReadError);
    // A folder opens on this platform but is no picture file.
    if (S_ISDIR(info.st_mode))
        throw messages::cannotOpenFile(path);
    try {
        if (S_ISREG(info.st_mode))
            return readRegular(fd, static_cast<std::size_t>(info.st_size));
        return readStream(fd, path, limit);
    } catch (const std::bad_alloc&) {
        throw Error(messages::outOfMemory);
    } catch (const std::length_error&) {
        throw Error(messages::outOfMemory);
    }
}

std::vector<std::uint8_t> readPictureFile(const std::string& path)
{
    return readFileBytes(path, maxPictureFileBytes);
}

} // namespace corvalen
