#pragma once

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "engine/TextBuilder.h"
#include "picture/ByteSink.h"

namespace corvalen {

// Ends every line of the table text, the last included.
inline constexpr std::string_view lineBreak = "\r\n";

inline constexpr std::size_t noLineLimit = std::numeric_limits<std::size_t>::max();

// Buffers the text of a table for a byte sink, in pieces (a tag, a cell).
// With a line limit, a piece that would make the line longer starts a new
// line first: lines then break only between pieces, where HTML ignores the
// line break.
class HtmlStream {
public:
    explicit HtmlStream(ByteSink& sink, std::size_t maxLineLength = noLineLimit)
        : sink_(&sink), maxLineLength_(maxLineLength)
    {
    }
    // A stream that holds all its text until it is taken with text(): a part
    // of a table written apart from the rest, handed on whole in its turn.
    explicit HtmlStream(std::size_t maxLineLength) : sink_(nullptr), maxLineLength_(maxLineLength) {}

    void piece(std::string_view text)
    {
        char* start = pieceRoom(text.size());
        std::memcpy(start, text.data(), text.size());
        endPiece(start, start + text.size());
    }

    // Room for a piece of at most `bytes`, written in place (a cell of a
    // photo, millions of times) and then handed to endPiece.
    char* pieceRoom(std::size_t bytes) { return buffer_.room(bytes + lineBreak.size()); }
    void endPiece(char* start, char* end)
    {
        buffer_.endAt(placePiece(start, end, lineLength_, maxLineLength_));
        flushIfFull();
    }

    class Pieces;

    // Text of whole lines, written as it is: a long text need not pass
    // through the buffer. Not on a stream that holds its text.
    void passThrough(std::string_view text)
    {
        if (text.empty())
            return;
        lineLength_ = 0;
        if (text.size() < flushSize) {
            buffer_.append(text);
            if (buffer_.view().size() >= flushSize)
                flush();
            return;
        }
        flush();
        sink_->write(text);
    }

    // Every line, the last one included, ends with CR LF.
    void endLine()
    {
        buffer_.append(lineBreak);
        lineLength_ = 0;
    }

    // The sink wants no more (see ByteSink::full).
    bool sinkFull() const { return sink_ && sink_->full(); }

    // Call at the end; what is not flushed is not written. A holding stream
    // keeps its text.
    void flush()
    {
        if (!sink_)
            return;
        sink_->write(buffer_.view());
        buffer_.clear();
    }

    // What a holding stream holds, and emptying it for its next part.
    std::string_view text() const { return buffer_.view(); }
    void clear()
    {
        buffer_.clear();
        lineLength_ = 0;
    }

private:
    static constexpr std::size_t flushSize = std::size_t{1} << 16;

    // Starts a new line before the piece written from start to end when the
    // line would grow past its limit; returns the piece's end.
    static char* placePiece(char* start, char* end, std::size_t& lineLength, std::size_t maxLineLength)
    {
        const auto length = static_cast<std::size_t>(end - start);
        if (lineLength > 0 && lineLength + length > maxLineLength) {
            // The line ends before the piece: the piece moves on to make room.
            std::memmove(start + lineBreak.size(), start, length);
            std::memcpy(start, lineBreak.data(), lineBreak.size());
            end += lineBreak.size();
            lineLength = 0;
        }
        lineLength += length;
        return end;
    }

    void flushIfFull()
    {
        if (sink_ && buffer_.view().size() >= flushSize)
            flush();
    }

    ByteSink* sink_; // none: the stream holds its text
    std::size_t maxLineLength_;
    std::size_t lineLength_ = 0;
    TextBuilder buffer_;
};

// Pieces written one after another (the cells of a tile), as endPiece writes
// them, through a cursor and a line length held in registers; the stream
// learns of them when the cursor's room runs out and at finish().
class HtmlStream::Pieces {
public:
    explicit Pieces(HtmlStream& stream)
        : stream_(stream), cursor_(stream.buffer_, roomTaken), lineLength_(stream.lineLength_)
    {
    }

    char* pieceRoom(std::size_t bytes)
    {
        if (!cursor_.hasRoom(bytes + lineBreak.size()))
            handBack();
        return cursor_.room(bytes + lineBreak.size());
    }
    void endPiece(char* start, char* end)
    {
        cursor_.endAt(placePiece(start, end, lineLength_, stream_.maxLineLength_));
    }
    void piece(std::string_view text)
    {
        char* start = pieceRoom(text.size());
        std::memcpy(start, text.data(), text.size());
        endPiece(start, start + text.size());
    }
    void endLine()
    {
        char* end = pieceRoom(0);
        std::memcpy(end, lineBreak.data(), lineBreak.size());
        cursor_.endAt(end + lineBreak.size());
        lineLength_ = 0;
    }
    bool sinkFull() const { return stream_.sinkFull(); }
    // Call before the stream is used again.
    void finish() { handBack(); }

private:
    // A few kilobytes at a time, so that a stream's buffer fills to its
    // flushing size and no further.
    static constexpr std::size_t roomTaken = std::size_t{1} << 12;

    void handBack()
    {
        cursor_.finish();
        stream_.lineLength_ = lineLength_;
        stream_.flushIfFull();
    }

    HtmlStream& stream_;
    TextCursor cursor_;
    std::size_t lineLength_;
};

// How many digits the number takes in plain decimal.
inline long long decimalDigits(long long number)
{
    long long digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

} // namespace corvalen
