/*
 * Builds one picture's ladder of fittings, each a point pairing what its tables cost in the mail
 * with a squared error. startAt fits at a starting budget capped by limit_, the most one table can
 * take of the spare bytes, then descends by halves. climb doubles the top budget towards that
 * limit. When the whole picture's table fits a budget, it becomes a zero-error point and climbing
 * stops. TableCost turns one table's bytes into the bytes of every <img> showing the picture, and
 * back.
 */
#include "convert/mail/PictureCurve.h"

#include <algorithm>

#include "common/Error.h"
#include "fit/BudgetSearch.h"
#include "fit/TableMeter.h"

namespace corvalen::convert {

namespace {

// Each budget is this much of the table the one before it gave: about ten
// fittings from a photo's whole table down to a few rectangles.
constexpr double ladderStep = 0.5;
// Below this a table is a handful of cells: no smaller one is worth fitting.
constexpr std::uint64_t fewestLadderBytes = 200;

} // namespace

std::uint64_t TableCost::of(std::uint64_t tableBytes) const
{
    // Each copy loses its final line end, and labels adds the label differences. With tableLineEnd
    // 2, a 1000-byte table, count 3 and labels 12 give 3 × 998 + 12 = 3006.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>((tableBytes - tableLineEnd) * count) + labels);
}

std::uint64_t TableCost::tableWithin(std::uint64_t bytes) const
{
    const std::int64_t left = static_cast<std::int64_t>(bytes) - labels;
    // This is the inverse of of, rounded down: 3006 gives (3006 − 12) / 3 + 2 = 1000. When labels
    // take everything, the result is 0.
    return left <= 0 ? 0 : static_cast<std::uint64_t>(left) / count + tableLineEnd;
}

PictureLadder::PictureLadder(const Raster& picture, const TableOptions& table, const TableCost& cost,
                             double drawnPixels, std::uint64_t spare, std::function<void()> fitted)
    : picture_(picture), table_(table), cost_(cost), drawnPixels_(drawnPixels), limit_(cost.tableWithin(spare)),
      fitted_(std::move(fitted))
{
}

void PictureLadder::startAt(std::uint64_t budget)
{
    budget = std::min(budget, limit_);
    // A whole table becomes the top zero-error point. Descent then starts one byte below it, so
    // each later fitting must give something up.
    if (const auto whole = tableBytesWithin(picture_, table_, budget)) {
        whole_ = whole;
        points_.push_back({cost_.of(*whole), 0});
        rungs_.push_back({*whole, *whole});
        top_ = *whole;
        descendFrom(*whole - 1);
        return;
    }
    top_ = budget;
    descendFrom(budget);
}

bool PictureLadder::climb()
{
    if (whole_ || top_ >= limit_)
        return false;
    // The top budget doubles up to the limit: a top of 3000 asks for 6000.
    const std::uint64_t next = std::min(limit_, static_cast<std::uint64_t>(static_cast<double>(top_) / ladderStep));
    if (const auto whole = tableBytesWithin(picture_, table_, next)) {
        whole_ = whole;
        points_.push_back({cost_.of(*whole), 0});
        rungs_.push_back({*whole, *whole});
        top_ = *whole;
        return true;
    }
    top_ = next;
    addFitting(next);
    return true;
}

bool PictureLadder::wantsMoreAt(std::size_t point) const
{
    if (whole_ || top_ >= limit_)
        return false;
    // More is wanted only when the chosen point takes the most bytes of all the points.
    for (const FitPoint& other : points_)
        if (other.bytes > points_[point].bytes)
            return false;
    return true;
}

void PictureLadder::addFitting(std::uint64_t budget)
{
    try {
        const BudgetFit fit = fitToBudget(picture_, table_, budget);
        points_.push_back({cost_.of(fit.bytes), squaredErrorOf(fit.closeness, drawnPixels_)});
        rungs_.push_back({budget, fit.bytes});
    } catch (const Error& error) {
        // A fitting that cannot fit adds no point, while other errors propagate. fitted_ is called
        // either way, so every attempt is counted.
        if (error.kind() != ErrorKind::tooLarge)
            throw;
    }
    if (fitted_)
        fitted_();
}

void PictureLadder::descendFrom(std::uint64_t budget)
{
    while (budget >= fewestLadderBytes) {
        const std::size_t before = points_.size();
        addFitting(budget);
        if (points_.size() == before)
            return; // not even this fits: nothing smaller will
        // The next budget is half the table last produced, not half the budget asked: a 4000-byte
        // budget that gave a 3100-byte table leads to 1550.
        budget = static_cast<std::uint64_t>(static_cast<double>(rungs_.back().tableBytes) * ladderStep);
    }
}

std::vector<FitPoint> pictureCurve(const Raster& picture, const TableOptions& table, const TableCost& cost,
                                   double drawnPixels, std::uint64_t spare)
{
    // A one-off ladder with no listener, started at the whole spare and never climbed.
    PictureLadder ladder(picture, table, cost, drawnPixels, spare);
    ladder.startAt(spare);
    return ladder.points();
}

} // namespace corvalen::convert
