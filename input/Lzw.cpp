#include "Lzw.h"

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

std::size_t decodeGifLzw(std::span<const std::uint8_t> data, int minimumCodeSize,
                         std::span<std::uint8_t> indices)
{
    const unsigned rootBits = static_cast<unsigned>(std::clamp(minimumCodeSize, 2, 9));
    const unsigned clearCode = 1u << rootBits;
    const unsigned endCode = clearCode + 1;
    constexpr unsigned none = tableSize;

    StringTable table(clearCode);
    CodeReader reader(data);
    unsigned codeBits = rootBits + 1;
    unsigned nextCode = endCode + 1;
    unsigned previous = none;
    std::uint8_t* const out = indices.data();
    const std::size_t capacity = indices.size();
    std::size_t written = 0;

    unsigned code = 0;
    while (written < capacity && reader.read(codeBits, code)) {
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
            if (code > nextCode || (code == nextCode && nextCode == tableSize))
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
        written += table.write(code, out + written, capacity - written);
        previous = code;
    }
    return written;
}

} // namespace corvalen
