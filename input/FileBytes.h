#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvalen {

// The whole file, opened read-only and closed on every path. A regular file
// is read into one allocation of its size. Anything else (a pipe, a device)
// has no size to trust and is read up to limit bytes; one that goes on past
// that fails with fileTooLarge rather than filling memory (/dev/zero).
// Fails with "Cannot open file %s" when it cannot be opened, "Stream read
// error" when reading fails, "Out of memory" when it does not fit.
std::vector<std::uint8_t> readFileBytes(const std::string& path, std::uint64_t limit);

// The bytes of a descriptor already open (standard input), read as
// readFileBytes reads a file from where the descriptor stands; path names it
// in messages.
std::vector<std::uint8_t> readDescriptorBytes(int fd, const std::string& path, std::uint64_t limit);

// readFileBytes up to the largest file a picture within the pixel limit needs.
std::vector<std::uint8_t> readPictureFile(const std::string& path);

} // namespace corvalen
