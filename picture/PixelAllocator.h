#pragma once

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

#include <sys/mman.h>

// Under AddressSanitizer (the sanitizer and fuzz builds) every buffer comes
// from the ordinary allocator, so ASan guards it and libFuzzer counts it.
#if defined(__SANITIZE_ADDRESS__)
#define CORVALEN_PIXELS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVALEN_PIXELS_FROM_HEAP 1
#endif
#endif

namespace corvalen {

// Storage for pixel buffers that comes zeroed, so a raster filled with zero
// needs no pass over its pixels, and constructing an element without a value
// leaves it as it is. Big buffers are mapped straight from the system and
// marked for huge pages: a fresh 12-megapixel raster otherwise costs some
// 12 000 page faults, a large part of the time libjpeg takes to decode a
// photo of that size.
template <typename T>
class PixelAllocator {
public:
    using value_type = T;

    PixelAllocator() = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = count * sizeof(T);
        void* memory = nullptr;
        if (bytes < mappedSize) {
            memory = std::calloc(count, sizeof(T));
            if (memory == nullptr)
                throw std::bad_alloc();
            return static_cast<T*>(memory);
        }
        memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
        ::madvise(memory, bytes, MADV_HUGEPAGE);  // only advice: the buffer works either way
#endif
        return static_cast<T*>(memory);
    }

    void deallocate(T* memory, std::size_t count) noexcept
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < mappedSize)
            std::free(memory);
        else
            ::munmap(memory, bytes);
    }

    // The memory is zeroed already: an element made without a value keeps it.
    template <typename U>
    void construct(U* element) noexcept
    {
        ::new (static_cast<void*>(element)) U;
    }
    template <typename U, typename... Args>
    void construct(U* element, Args&&... args)
    {
        ::new (static_cast<void*>(element)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }

private:
#if defined(CORVALEN_PIXELS_FROM_HEAP)
    static constexpr std::size_t mappedSize = std::numeric_limits<std::size_t>::max();
#else
    static constexpr std::size_t mappedSize = std::size_t{2} << 20;
#endif
};

} // namespace corvalen
