#pragma once

#include <string_view>
#include <vector>

#include "picture/ByteSink.h"

namespace corvalen {

// Writes all the bytes to the descriptor, or fails with "Stream write error".
void writeAll(int fd, std::string_view bytes);

// Collects small writes into large ones; flush() hands on what is left.
// startWriteback: the file is synced once written, so its pages are handed to
// the disk as they come and the closing fsync waits for the last piece alone.
class BufferedDescriptorSink final : public ByteSink {
public:
    explicit BufferedDescriptorSink(int fd, bool startWriteback = false);

    void write(std::string_view bytes) override;
    void flush();

private:
    void writeOut(std::string_view bytes);

    static constexpr std::size_t capacity = 1 << 20;
    static constexpr std::size_t writebackStep = 8 << 20;

    int fd_;
    bool startWriteback_;
    std::vector<char> buffer_;
    std::size_t written_ = 0;
    std::size_t handedToDisk_ = 0;
};

// Hands the whole content of the file open as fd, from its start, to the sink.
// Fails with "Stream read error" when it cannot be read.
void copyFileInto(int fd, ByteSink& sink);

} // namespace corvalen
