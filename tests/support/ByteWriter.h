#pragma once

// Little-endian fields and whole files, the common ground of the picture writers.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace corvalen::test {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& bytes, std::uint32_t value);
void put32(Bytes& bytes, std::uint32_t value);
// Overwrites the four bytes at `at`, for a field known only once later bytes are written.
void set32(Bytes& bytes, std::size_t at, std::uint32_t value);
void append(Bytes& bytes, const Bytes& more);

// Writes the bytes as the whole file; throws std::runtime_error when that fails.
void saveFile(const std::filesystem::path& path, const Bytes& bytes);
// The whole file; throws std::runtime_error when it cannot be read.
Bytes loadFile(const std::filesystem::path& path);

} // namespace corvalen::test
