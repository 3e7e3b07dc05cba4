#pragma once

#include <string_view>
#include <vector>

#include "ByteSink.h"

namespace corvalen {

// Writes all the bytes to the descriptor, or fails with "Stream write error".
void writeAll(int fd, std::string_view bytes);

// Collects small writes into large ones; flush() hands on what is left.
class BufferedDescriptorSink final : public ByteSink {
public:
    explicit BufferedDescriptorSink(int fd);

    void write(std::string_view bytes) override;
    void flush();

private:
    static constexpr std::size_t capacity = 1 << 20;

    int fd_;
    std::vector<char> buffer_;
};

// Hands the whole content of the file open as fd, from its start, to the sink.
// Fails with "Stream read error" when it cannot be read.
void copyFileInto(int fd, ByteSink& sink);

} // namespace corvalen
