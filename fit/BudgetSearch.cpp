#include "fit/BudgetSearch.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "common/Error.h"
#include "common/Messages.h"
#include "engine/JoiningThread.h"
#include "fit/ColourQuantiser.h"
#include "fit/Downscale.h"
#include "fit/PictureDistance.h"
#include "fit/TableMeter.h"

namespace corvalen {

namespace {

int scaledSide(int side, int eighths) { return std::max(1, (side * eighths + 4) / 8); }

Raster shrunk(const Raster& picture, int eighths)
{
    if (eighths == 8 || picture.empty())
        return picture;
    return downscale(picture, scaledSide(picture.width(), eighths), scaledSide(picture.height(), eighths));
}

bool better(const BudgetFit& a, const std::optional<BudgetFit>& b)
{
    return !b || a.closeness > b->closeness || (a.closeness == b->closeness && a.scaleEighths > b->scaleEighths);
}

class Search {
public:
    Search(const Raster& original, const TableOptions& layout, std::uint64_t maxBytes)
        : original_(original), layout_(layout), maxBytes_(maxBytes)
    {
    }

    // The closest setting at one size that fits, if any can still beat mustBeat.
    std::optional<BudgetFit> bestAt(int eighths, double mustBeat) const
    {
        Raster scaled = shrunk(original_, eighths);
        if (eighths != 8) {
            // Fewer colours only move a picture further away (all but by
            // chance), so shrinking alone bounds how close this size can come.
            const double bound = peakSignalToNoise(original_, scaled);
            if (bound <= mustBeat)
                return std::nullopt;
            if (const auto bytes = fits(scaled))
                return BudgetFit{std::move(scaled), eighths, std::nullopt, *bytes, bound};
        }
        const ColourQuantiser quantiser(scaled);
        const std::optional<std::size_t> colours = quantiser.exactColourCount();
        // Kept whole, the colours did not fit; a palette of all of them changes nothing.
        const int most = colours ? std::min<int>(mostBudgetColours, static_cast<int>(*colours) - 1) : mostBudgetColours;
        if (most < fewestBudgetColours)
            return std::nullopt;

        std::optional<BudgetFit> found;
        int low = fewestBudgetColours;
        int high = most;
        while (low <= high) {
            const int middle = found ? low + (high - low + 1) / 2 : low;
            Raster reduced = quantiser.reduce(middle);
            if (const auto bytes = fits(reduced)) {
                found = BudgetFit{std::move(reduced), eighths, middle, *bytes, 0};
                low = middle + 1;
            } else if (!found) {
                return std::nullopt; // not even the fewest colours fit at this size
            } else {
                high = middle - 1;
            }
        }
        found->closeness = peakSignalToNoise(original_, found->picture);
        return found;
    }

    std::optional<std::uint64_t> fits(const Raster& candidate) const
    {
        return tableBytesWithin(candidate, layout_, maxBytes_);
    }

    // The smallest table the search can make, for the message when nothing fits.
    std::uint64_t smallestBytes() const
    {
        const Raster scaled = shrunk(original_, smallestScaleEighths);
        const Raster reduced = ColourQuantiser(scaled).reduce(fewestBudgetColours);
        return *tableBytesWithin(reduced, layout_, std::numeric_limits<std::uint64_t>::max());
    }

private:
    const Raster& original_;
    const TableOptions& layout_;
    std::uint64_t maxBytes_;
};

// The sizes worth trying, whole first: those whose pixel size differs from the one before.
std::vector<int> distinctScales(const Raster& picture)
{
    std::vector<int> scales;
    for (int eighths = 8; eighths >= smallestScaleEighths; --eighths) {
        const bool same = !scales.empty() &&
                          scaledSide(picture.width(), eighths) == scaledSide(picture.width(), scales.back()) &&
                          scaledSide(picture.height(), eighths) == scaledSide(picture.height(), scales.back());
        if (!same)
            scales.push_back(eighths);
    }
    return scales;
}

} // namespace

BudgetFit fitToBudget(const Raster& picture, const TableOptions& layout, std::uint64_t maxBytes)
{
    const Search search(picture, layout, maxBytes);
    if (const auto bytes = search.fits(picture))
        return BudgetFit{picture, 8, std::nullopt, *bytes};

    // Sizes are tried a round at a time, one per core. A round sees only the
    // best of the rounds before it, so the outcome does not depend on timing.
    const std::vector<int> scales = distinctScales(picture);
    const std::size_t perRound = std::clamp<std::size_t>(usableCores(), 1, 2);
    std::optional<BudgetFit> best;
    for (std::size_t first = 0; first < scales.size(); first += perRound) {
        const std::size_t count = std::min(perRound, scales.size() - first);
        const double mustBeat = best ? best->closeness : -std::numeric_limits<double>::infinity();
        std::vector<std::optional<BudgetFit>> found(count);
        std::vector<std::exception_ptr> failed(count);
        const auto tryScale = [&](std::size_t i) {
            try {
                found[i] = search.bestAt(scales[first + i], mustBeat);
            } catch (...) {
                failed[i] = std::current_exception();
            }
        };
        {
            std::vector<JoiningThread> helpers;
            for (std::size_t i = 1; i < count; ++i)
                helpers.emplace_back(tryScale, i);
            tryScale(0);
        }
        for (const std::exception_ptr& failure : failed)
            if (failure)
                std::rethrow_exception(failure);
        for (std::optional<BudgetFit>& fit : found)
            if (fit && better(*fit, best))
                best = std::move(fit);
    }
    if (!best)
        throw messages::doesNotFitBudget(maxBytes, search.smallestBytes());
    return std::move(*best);
}

} // namespace corvalen
