#pragma once

#include <cstddef>
#include <cstdint>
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

} // namespace corvalen
