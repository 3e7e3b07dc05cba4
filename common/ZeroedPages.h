#pragma once

#include <cstddef>
#include <memory>

namespace corvalen {

// Memory for a large table that starts at zero, straight from the system:
// its pages are zeroed as they are first touched, not written beforehand,
// and where the system offers large pages the table asks for them, so that
// a table touched all over costs a few faults of the processor, not one
// every 4 KiB.
class ZeroedPages {
public:
    // Throws std::bad_alloc when the system refuses.
    explicit ZeroedPages(std::size_t bytes);
    ~ZeroedPages();
    ZeroedPages(const ZeroedPages&) = delete;
    ZeroedPages& operator=(const ZeroedPages&) = delete;

    void* data() const { return data_; }

private:
    void* mapped_ = nullptr;
    [[maybe_unused]] std::size_t mappedBytes_ = 0; // read only where the memory is mapped
    void* data_ = nullptr;
};

} // namespace corvalen
