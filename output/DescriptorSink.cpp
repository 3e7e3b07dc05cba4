/*
 * Writes bytes to a descriptor. writeAll pushes a whole buffer through writeFully.
 * BufferedDescriptorSink gathers small writes into a 1 MiB buffer and can start disk writeback
 * every 8 MiB. copyFileInto streams a file from offset 0 into any ByteSink in 1 MiB reads.
 */
#include "output/DescriptorSink.h"

#include <fcntl.h>
#include <unistd.h>

#include "common/DescriptorTransfer.h"
#include "common/Error.h"
#include "common/Messages.h"

namespace corvalen {

void writeAll(int fd, std::string_view bytes)
{
    if (!writeFully(fd, bytes.data(), bytes.size()))
        throw Error(messages::streamWriteError);
}

BufferedDescriptorSink::BufferedDescriptorSink(int fd, bool startWriteback) : fd_(fd), startWriteback_(startWriteback)
{
    buffer_.reserve(capacity);
}

void BufferedDescriptorSink::write(std::string_view bytes)
{
    // A write that would overflow the buffer empties it first, so bytes stay in order. A piece of
    // 1 MiB or more then goes out directly rather than being copied. For example, with 900 KiB
    // held, a 200 KiB write flushes the 900 KiB and is then buffered.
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
    // The range from handedToDisk_ to written_ is what has not yet been offered to the disk. With
    // 1 MiB writes, writeback starts on every eighth.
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
        const Transfer got = readFullyAt(fd, buffer.data(), buffer.size(), done);
        if (got.moved > 0)
            sink.write({buffer.data(), got.moved});
        if (got.failed)
            throw Error(messages::streamReadError);
        // A short read means the end was reached. A full read exactly at the end is followed by an
        // empty one, which returns here.
        if (got.moved < buffer.size())
            return;
        done += static_cast<off_t>(got.moved);
    }
}

} // namespace corvalen
