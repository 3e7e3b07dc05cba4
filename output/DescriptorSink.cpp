#include "output/DescriptorSink.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "common/Error.h"
#include "common/Messages.h"

namespace corvalen {

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw Error(messages::streamWriteError);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

BufferedDescriptorSink::BufferedDescriptorSink(int fd, bool startWriteback) : fd_(fd), startWriteback_(startWriteback)
{
    buffer_.reserve(capacity);
}

void BufferedDescriptorSink::write(std::string_view bytes)
{
    if (buffer_.size() + bytes.size() > capacity) {
        flush();
        if (bytes.size() >= capacity) {
            writeOut(bytes);
            return;
        }
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void BufferedDescriptorSink::flush()
{
    writeOut({buffer_.data(), buffer_.size()});
    buffer_.clear();
}

void BufferedDescriptorSink::writeOut(std::string_view bytes)
{
    writeAll(fd_, bytes);
    written_ += bytes.size();
    if (startWriteback_ && written_ - handedToDisk_ >= writebackStep) {
        // Only a start, never a wait: the disk writes while the text is still being made.
        ::sync_file_range(fd_, static_cast<off_t>(handedToDisk_), static_cast<off_t>(written_ - handedToDisk_),
                          SYNC_FILE_RANGE_WRITE);
        handedToDisk_ = written_;
    }
}

void copyFileInto(int fd, ByteSink& sink)
{
    std::vector<char> buffer(1 << 20);
    for (off_t done = 0;;) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Error(messages::streamReadError);
        if (got == 0)
            return;
        sink.write({buffer.data(), static_cast<std::size_t>(got)});
        done += got;
    }
}

} // namespace corvalen
