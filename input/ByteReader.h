#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvalen {

// Little-endian reads from a byte range that never leave it. A field that
// lies past the end reads as zero: the decoders check lengths first wherever
// a short read is an error, and rely on the zero where a shorter header simply
// lacks the field.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }

    // True when count bytes starting at offset lie inside; written so that
    // offset + count cannot wrap.
    bool holds(std::uint64_t offset, std::uint64_t count) const
    {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }

    std::uint8_t u8(std::uint64_t offset) const { return holds(offset, 1) ? bytes_[offset] : 0; }

    std::uint16_t u16(std::uint64_t offset) const
    {
        if (!holds(offset, 2))
            return 0;
        return static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
    }

    std::uint32_t u32(std::uint64_t offset) const
    {
        if (!holds(offset, 4))
            return 0;
        return static_cast<std::uint32_t>(bytes_[offset]) | static_cast<std::uint32_t>(bytes_[offset + 1]) << 8
            | static_cast<std::uint32_t>(bytes_[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes_[offset + 3]) << 24;
    }

    std::int32_t s32(std::uint64_t offset) const { return static_cast<std::int32_t>(u32(offset)); }

    // The bytes from offset on, at most count of them; empty past the end.
    std::span<const std::uint8_t> slice(std::uint64_t offset, std::uint64_t count) const
    {
        if (offset >= bytes_.size())
            return {};
        const std::uint64_t available = bytes_.size() - offset;
        return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count < available ? count : available));
    }

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace corvalen
