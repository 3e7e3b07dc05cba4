#pragma once

#include <charconv>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "picture/ByteSink.h"

namespace corvalen {

inline constexpr std::size_t noLineLimit = std::numeric_limits<std::size_t>::max();

// Buffers the text of a table for a byte sink, in pieces (a tag, a cell).
// With a line limit, a piece that would make the line longer starts a new
// line first: lines then break only between pieces, where HTML ignores the
// line break.
class HtmlStream {
public:
    explicit HtmlStream(ByteSink& sink, std::size_t maxLineLength = noLineLimit)
        : sink_(sink), maxLineLength_(maxLineLength)
    {
    }

    void piece(std::string_view text)
    {
        if (lineLength_ > 0 && lineLength_ + text.size() > maxLineLength_)
            endLine();
        buffer_ += text;
        lineLength_ += text.size();
        if (buffer_.size() >= flushSize)
            flush();
    }

    // Text of whole lines, written as it is: with no line limit, a long
    // text need not pass through the buffer.
    void passThrough(std::string_view text)
    {
        if (text.empty())
            return;
        flush();
        sink_.write(text);
        lineLength_ = 0;
    }

    // Every line, the last one included, ends with CR LF.
    void endLine()
    {
        buffer_ += "\r\n";
        lineLength_ = 0;
    }

    // Call at the end; what is not flushed is not written.
    void flush()
    {
        sink_.write(buffer_);
        buffer_.clear();
    }

private:
    static constexpr std::size_t flushSize = std::size_t{1} << 16;

    ByteSink& sink_;
    std::size_t maxLineLength_;
    std::size_t lineLength_ = 0;
    std::string buffer_;
};

// Appends the number in plain decimal, without a temporary string.
inline void appendNumber(std::string& text, long long number)
{
    char digits[24];
    text.append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits));
}

inline long long decimalDigits(long long number)
{
    long long digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

} // namespace corvalen
