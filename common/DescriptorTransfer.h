#pragma once

#include <cstddef>

#include <sys/types.h>

namespace corvalen {

// How far one whole read or write got: the bytes moved, and whether it
// stopped on a failure (errno tells which) rather than at the file's end.
struct Transfer {
    std::size_t moved = 0;
    bool failed = false;
};

// Reads until `size` bytes are in or the file ends, going on after reads
// that a signal interrupted or that gave fewer bytes. At `offset` reads with
// pread and leaves the file position alone; without, reads from it.
Transfer readFully(int fd, void* into, std::size_t size);
Transfer readFullyAt(int fd, void* into, std::size_t size, off_t offset);

// Writes every byte, going on after interrupted and short writes; false when
// a write fails or writes nothing.
bool writeFully(int fd, const void* from, std::size_t size);
bool writeFullyAt(int fd, const void* from, std::size_t size, off_t offset);

} // namespace corvalen
