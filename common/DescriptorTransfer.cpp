#include "common/DescriptorTransfer.h"

#include <cerrno>

#include <unistd.h>

namespace corvalen {

namespace {

// The one retry loop: step(done) moves bytes from `done` on and returns what
// read() or write() would.
template <class Step>
Transfer transfer(std::size_t size, Step step)
{
    Transfer result;
    while (result.moved < size) {
        const ssize_t moved = step(result.moved);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0) {
            result.failed = true;
            break;
        }
        if (moved == 0)
            break;
        result.moved += static_cast<std::size_t>(moved);
    }
    return result;
}

} // namespace

Transfer readFully(int fd, void* into, std::size_t size)
{
    auto* const bytes = static_cast<char*>(into);
    return transfer(size, [&](std::size_t done) { return ::read(fd, bytes + done, size - done); });
}

Transfer readFullyAt(int fd, void* into, std::size_t size, off_t offset)
{
    auto* const bytes = static_cast<char*>(into);
    return transfer(size, [&](std::size_t done) {
        return ::pread(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    });
}

bool writeFully(int fd, const void* from, std::size_t size)
{
    const auto* const bytes = static_cast<const char*>(from);
    return transfer(size, [&](std::size_t done) { return ::write(fd, bytes + done, size - done); }).moved == size;
}

bool writeFullyAt(int fd, const void* from, std::size_t size, off_t offset)
{
    const auto* const bytes = static_cast<const char*>(from);
    return transfer(size, [&](std::size_t done) {
        return ::pwrite(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    }).moved == size;
}

} // namespace corvalen
