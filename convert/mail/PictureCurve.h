#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "convert/mail/BudgetSharing.h"
#include "engine/TableOptions.h"
#include "picture/Raster.h"

namespace corvalen::convert {

// The table's last line ends in CR LF; in the mail the template's own text
// follows it directly, so those bytes are dropped.
inline constexpr std::uint64_t tableLineEnd = 2;

// What a picture's tables cost in a mail: `count` tables of the same
// picture, the last line end of each dropped, their labels differing by
// `labels` bytes in all from the first one's.
struct TableCost {
    std::size_t count = 1;
    std::int64_t labels = 0;

    std::uint64_t of(std::uint64_t tableBytes) const;
    // The largest first table whose tables all fit in `bytes`.
    std::uint64_t tableWithin(std::uint64_t bytes) const;
};

// One way to fit a picture: the budget asked and the table it gave.
struct Rung {
    std::uint64_t budget = 0;
    std::uint64_t tableBytes = 0;
};

// The ways worth weighing to write a picture within a mail's spare bytes,
// each a point (what it costs in the mail and the squared error it leaves
// over the picture's pixels as drawn) and its rung (how to make it again):
// its whole table when that fits, and fittings at budgets a constant ratio
// apart. A ladder starts at some budget and goes down until the smallest
// fitting fails or is a handful of cells; it climbs a rung at a time when the
// sharing wants more of the picture than its top rung gives, so that the
// costly fittings of large budgets are made only for the pictures that
// take them.
class PictureLadder {
public:
    PictureLadder(const Raster& picture, const TableOptions& table, const TableCost& cost, double drawnPixels,
                  std::uint64_t spare, std::function<void()> fitted = {});

    // The whole table where it fits within `budget`, and the rungs below.
    void startAt(std::uint64_t budget);
    // Adds the rung above the top one (or the whole table); false when the
    // top is the whole table or the spare bytes allow no more.
    bool climb();
    // Whether the point is the ladder's top and more could be had above it.
    bool wantsMoreAt(std::size_t point) const;

    const std::vector<FitPoint>& points() const { return points_; }
    const Rung& rung(std::size_t point) const { return rungs_[point]; }

private:
    void addFitting(std::uint64_t budget);
    void descendFrom(std::uint64_t budget);

    const Raster& picture_;
    const TableOptions& table_;
    TableCost cost_;
    double drawnPixels_;
    std::uint64_t limit_; // the largest table the spare bytes allow
    std::function<void()> fitted_;
    std::optional<std::uint64_t> whole_; // the whole table's bytes, once known to fit
    std::uint64_t top_ = 0;              // the largest budget tried
    std::vector<FitPoint> points_;
    std::vector<Rung> rungs_;
};

// A picture's ladder from the top of its spare bytes down: every rung.
std::vector<FitPoint> pictureCurve(const Raster& picture, const TableOptions& table, const TableCost& cost,
                                   double drawnPixels, std::uint64_t spare);

} // namespace corvalen::convert
