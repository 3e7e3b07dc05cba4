#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/TableOptions.h"
#include "picture/ByteSink.h"
#include "picture/Raster.h"

namespace corvalen {

// Counts the bytes and the table cells of the HTML passing through it, and
// hands the bytes on to another sink when given one.
class TableMeter final : public ByteSink {
public:
    explicit TableMeter(ByteSink* next = nullptr) : next_(next) {}
    void write(std::string_view bytes) override;

    std::uint64_t bytes() const { return bytes_; }
    std::uint64_t cells() const { return cells_; }

private:
    ByteSink* next_;
    std::uint64_t bytes_ = 0;
    std::uint64_t cells_ = 0;
    int matched_ = 0; // how much of "<td" ends the bytes so far
};

// The size of the table the options would write for the picture, measured
// without holding its text; nothing once it grows past limit (measuring
// stops there, which keeps the answer for a far too large picture cheap).
std::optional<std::uint64_t> tableBytesWithin(const Raster& picture, const TableOptions& options, std::uint64_t limit);

// The size of the table the options would write for the picture, however large.
inline std::uint64_t tableBytes(const Raster& picture, const TableOptions& options)
{
    return *tableBytesWithin(picture, options, std::numeric_limits<std::uint64_t>::max());
}

// A layout and the bytes its table may take: what the budget searches
// measure each candidate against.
class TableBudget {
public:
    TableBudget(const TableOptions& layout, std::uint64_t maxBytes) : layout_(layout), maxBytes_(maxBytes) {}

    // The candidate's table size, where it is within the budget.
    std::optional<std::uint64_t> fits(const Raster& candidate) const
    {
        return tableBytesWithin(candidate, layout_, maxBytes_);
    }
    // The candidate's table size, however large.
    std::uint64_t bytesOf(const Raster& candidate) const { return tableBytes(candidate, layout_); }

private:
    const TableOptions& layout_;
    std::uint64_t maxBytes_;
};

} // namespace corvalen
