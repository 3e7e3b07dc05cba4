#include "common/ZeroedPages.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace corvalen {

#if defined(__linux__)

namespace {

constexpr std::size_t largePage = std::size_t{2} << 20;

} // namespace

// A large page serves only a range aligned to its size: the mapping is
// larger by one, and the table starts at its first aligned address.
ZeroedPages::ZeroedPages(std::size_t bytes) : mappedBytes_(bytes + largePage)
{
    mapped_ = mmap(nullptr, mappedBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped_ == MAP_FAILED)
        throw std::bad_alloc();
    const auto address = reinterpret_cast<std::uintptr_t>(mapped_);
    data_ = reinterpret_cast<void*>((address + largePage - 1) / largePage * largePage);
    // Only advice: a system without large pages gives small ones.
    madvise(data_, bytes, MADV_HUGEPAGE);
}

ZeroedPages::~ZeroedPages() { munmap(mapped_, mappedBytes_); }

#else

ZeroedPages::ZeroedPages(std::size_t bytes) : mapped_(std::calloc(bytes, 1)), mappedBytes_(bytes), data_(mapped_)
{
    if (!mapped_)
        throw std::bad_alloc();
}

ZeroedPages::~ZeroedPages() { std::free(mapped_); }

#endif

} // namespace corvalen
