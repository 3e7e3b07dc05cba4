#include "FileBytes.h"

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Error.h"
#include "Messages.h"

namespace corvalen {

namespace {

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (fd_ < 0)
            throw Error(messages::cannotOpenFile(path));
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile() { ::close(fd_); }
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::vector<std::uint8_t> readFileBytes(const std::string& path)
{
    ReadOnlyFile file(path);
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0)
        throw Error(messages::streamReadError);
    // A folder opens on this platform but is no picture file.
    if (S_ISDIR(info.st_mode))
        throw Error(messages::cannotOpenFile(path));
    std::vector<std::uint8_t> bytes;
    try {
        // The size is only a hint: pipes and special files report 0.
        if (S_ISREG(info.st_mode))
            bytes.reserve(static_cast<std::size_t>(info.st_size));
        std::size_t used = 0;
        for (;;) {
            if (bytes.size() - used < 65536)
                bytes.resize(std::max<std::size_t>(bytes.capacity(), used + 65536));
            const ssize_t got = ::read(file.fd(), bytes.data() + used, bytes.size() - used);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw Error(messages::streamReadError);
            if (got == 0)
                break;
            used += static_cast<std::size_t>(got);
        }
        bytes.resize(used);
    } catch (const std::bad_alloc&) {
        throw Error(messages::outOfMemory);
    }
    return bytes;
}

} // namespace corvalen
