#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace corvalen {

// Decodes GIF LZW data (the image's sub-blocks joined) into colour-table
// indices, written to `indices` from its start. Codes are read least
// significant bit first, starting at minimumCodeSize + 1 bits and growing to
// 12; a minimum code size outside 2..9 is clamped into that range.
//
// Decoding stops at the end code, when `indices` is full, when the data runs
// out, or at a code the table cannot yet hold (corrupt data); it never fails.
// Returns how many indices were written; the rest of `indices` is untouched.
//
// Indices are stored modulo 256: a GIF colour table has at most 256 entries
// and a power-of-two size, so the index modulo the table's size is unchanged.
std::size_t decodeGifLzw(std::span<const std::uint8_t> data, int minimumCodeSize,
                         std::span<std::uint8_t> indices);

// The same decoding in pieces: each call to decode() goes on where the last
// one stopped, so a picture can be decoded one row at a time into a small
// buffer. A string cut at the end of one piece continues in the next.
class GifLzwDecoder {
public:
    GifLzwDecoder(std::span<const std::uint8_t> data, int minimumCodeSize);
    ~GifLzwDecoder();
    GifLzwDecoder(const GifLzwDecoder&) = delete;
    GifLzwDecoder& operator=(const GifLzwDecoder&) = delete;

    // Fills `indices` from its start as far as the data goes; returns how many
    // were written (fewer than its size only once decoding has ended).
    std::size_t decode(std::span<std::uint8_t> indices);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace corvalen
