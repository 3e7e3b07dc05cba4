#include "input/Lzw.h"

#include <algorithm>
#include <array>

namespace corvalen {

namespace {

constexpr unsigned maxCodeBits = 12;
constexpr unsigned tableSize = 1u << maxCodeBits;

// The string table. Every entry is an older entry plus one byte, so a string
// is written by walking its prefixes from its last byte back to its first.
// A chain therefore never runs longer than the table (4096 entries), and a
// code the table does not hold yet ends decoding instead of being followed.
struct StringTable {
    std::array<std::uint16_t, tableSize> prefix;
    std::array<std::uint16_t, tableSize> length;
    std::array<std::uint8_t, tableSize> last;
    std::array<std::uint8_t, tableSize> first;

    explicit StringTable(unsigned literals)
    {
        for (unsigned code = 0; code < literals; ++code) {
            prefix[code] = 0;
            length[code] = 1;
            last[code] = static_cast<std::uint8_t>(code);
            first[code] = static_cast<std::uint8_t>(code);
        }
    }

    void add(unsigned code, unsigned previous, std::uint8_t byte)
    {
        prefix[code] = static_cast<std::uint16_t>(previous);
        length[code] = static_cast<std::uint16_t>(length[previous] + 1);
        last[code] = byte;
        first[code] = first[previous];
    }

    // Writes the string of `code` at `out`, of which `room` bytes are free;
    // a string longer than the room is cut at its end. Returns bytes written.
    std::size_t write(unsigned code, std::uint8_t* out, std::size_t room) const
    {
        std::size_t count = length[code];
        while (count > room) {  // drop the tail that does not fit
            code = prefix[code];
            --count;
        }
        for (std::size_t at = count; at-- > 0;) {
            out[at] = last[code];
            code = prefix[code];
        }
        return count;
    }
};

// Reads codes least significant bit first from the joined data.
class CodeReader {
public:
    explicit CodeReader(std::span<const std::uint8_t> data) : data_(data) {}

    // False when the data runs out before a whole code.
    bool read(unsigned bits, unsigned& code)
    {
        while (count_ < bits) {
            if (position_ == data_.size())
                return false;
            buffer_ |= static_cast<std::uint32_t>(data_[position_++]) << count_;
            count_ += 8;
        }
        code = buffer_ & ((1u << bits) - 1);
        buffer_ >>= bits;
        count_ -= bits;
        return true;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
    std::uint32_t buffer_ = 0;
    unsigned count_ = 0;
};

} // namespace

struct GifLzwDecoder::State {
    static constexpr unsigned none = tableSize;

    State(std::span<const std::uint8_t> data, int minimumCodeSize)
        : rootBits(static_cast<unsigned>(std::clamp(minimumCodeSize, 2, 9))),
          clearCode(1u << rootBits),
          endCode(clearCode + 1),
          table(clearCode),
          reader(data),
          codeBits(rootBits + 1),
          nextCode(endCode + 1)
    {
    }

    // The next code's string into `pending`; false once decoding has ended.
    bool nextString()
    {
        unsigned code = 0;
        while (!ended && reader.read(codeBits, code)) {
            if (code == clearCode) {
                codeBits = rootBits + 1;
                nextCode = endCode + 1;
                previous = none;
                continue;
            }
            if (code == endCode)
                break;
            if (previous == none) {
                if (code >= clearCode)  // only a literal can follow a clear
                    break;
            } else {
                if (code > nextCode)  // not defined yet, nor being defined by this very code
                    break;
                if (nextCode < tableSize) {
                    // For the code being defined right now the string is the previous one plus its own first byte.
                    const std::uint8_t byte = code < nextCode ? table.first[code] : table.first[previous];
                    table.add(nextCode, previous, byte);
                    ++nextCode;
                    if (nextCode == (1u << codeBits) && codeBits < maxCodeBits)
                        ++codeBits;
                }
            }
            previous = code;
            pendingCode = code;
            return true;
        }
        ended = true;
        return false;
    }

    std::size_t decode(std::uint8_t* out, std::size_t capacity)
    {
        std::size_t written = flushPending(out, capacity);
        while (written < capacity && nextString()) {
            const std::size_t length = table.length[pendingCode];
            if (length <= capacity - written) {
                written += table.write(pendingCode, out + written, length);
                continue;
            }
            // Cut at the end of this piece: keep the whole string for the next.
            pendingLength = table.write(pendingCode, pending.data(), pending.size());
            pendingAt = 0;
            written += flushPending(out + written, capacity - written);
        }
        return written;
    }

    std::size_t flushPending(std::uint8_t* out, std::size_t capacity)
    {
        const std::size_t count = std::min(capacity, pendingLength - pendingAt);
        std::copy_n(pending.data() + pendingAt, count, out);
        pendingAt += count;
        return count;
    }

    const unsigned rootBits;
    const unsigned clearCode;
    const unsigned endCode;
    StringTable table;
    CodeReader reader;
    unsigned codeBits;
    unsigned nextCode;
    unsigned previous = none;
    unsigned pendingCode = 0;
    bool ended = false;
    // A string longer than the room left in a piece (at most the table's size).
    std::array<std::uint8_t, tableSize> pending{};
    std::size_t pendingLength = 0;
    std::size_t pendingAt = 0;
};

GifLzwDecoder::GifLzwDecoder(std::span<const std::uint8_t> data, int minimumCodeSize)
    : state_(std::make_unique<State>(data, minimumCodeSize))
{
}

GifLzwDecoder::~GifLzwDecoder() = default;

std::size_t GifLzwDecoder::decode(std::span<std::uint8_t> indices) { return state_->decode(indices.data(), indices.size()); }

std::size_t decodeGifLzw(std::span<const std::uint8_t> data, int minimumCodeSize, std::span<std::uint8_t> indices)
{
    return GifLzwDecoder(data, minimumCodeSize).decode(indices);
}

} // namespace corvalen
