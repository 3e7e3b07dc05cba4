/*
 * Little-endian field writers append to or patch a byte vector, and whole files are saved or
 * loaded as byte vectors, with failures reported as std::runtime_error.
 */
#include "ByteWriter.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace corvalen::test {

// Writes the low 16 bits low byte first; higher bits are dropped, so 0x12345 is stored as 45 23.
void put16(Bytes& bytes, std::uint32_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(Bytes& bytes, std::uint32_t value)
{
    // Low half first, so 0x11223344 is stored as 44 33 22 11.
    put16(bytes, value & 0xFFFF);
    put16(bytes, value >> 16);
}

void set32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    // bytes.at throws std::out_of_range unless all four bytes already exist, so the field must be
    // written first, for example by put32 with a placeholder.
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

void append(Bytes& bytes, const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

void saveFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so both a failed open and a failed write end in the exception.
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

Bytes loadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace corvalen::test
