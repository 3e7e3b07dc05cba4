#include "fit/BudgetSearch.h"

#include <algorithm>
#include <vector>

#include "common/Error.h"
#include "common/Messages.h"
#include "fit/ColourQuantiser.h"
#include "fit/Downscale.h"
#include "fit/PictureDistance.h"
#include "fit/RectangleSearch.h"
#include "fit/RunTogether.h"
#include "fit/TableMeter.h"
#include "common/MemoryCheck.h"

namespace corvalen {

namespace {

Raster shrunk(const Raster& picture, int eighths)
{
    if (eighths == 8 || picture.empty())
        return picture;
    return downscale(picture, scaledSide(picture.width(), eighths), scaledSide(picture.height(), eighths));
}

bool better(const BudgetFit& a, const BudgetFit& b)
{
    return a.closeness > b.closeness || (a.closeness == b.closeness && a.scaleEighths > b.scaleEighths);
}

bool better(const BudgetFit& a, const std::optional<BudgetFit>& b)
{
    return !b || better(a, *b);
}

class Search {
public:
    Search(const Raster& original, const TableOptions& layout, std::uint64_t maxBytes, bool keepsDrawnSize,
           FitStages& stages)
        : original_(original), budget_(layout, maxBytes), keepsDrawnSize_(keepsDrawnSize), stages_(stages)
    {
    }

    // The closest setting at one size that fits, if any can still beat mustBeat.
    std::optional<BudgetFit> bestAt(int eighths, double mustBeat) const
    {
        // Shrinking and counting colours take a while on a large picture.
        stages_.measuring();
        // The whole size is the original itself, never copied.
        Raster shrunkCopy = eighths == 8 ? Raster() : shrunk(original_, eighths);
        const Raster& scaled = eighths == 8 ? original_ : shrunkCopy;
        Raster enlarged;
        if (eighths != 8) {
            // Fewer colours only move a picture further away (all but by
            // chance), so shrinking alone bounds how close this size can come.
            const double bound = peakSignalToNoise(original_, scaled);
            if (bound <= mustBeat)
                return std::nullopt;
            if (const auto bytes = fits(scaled, enlarged))
                return BudgetFit{std::move(shrunkCopy), eighths, std::nullopt, *bytes, bound};
        }
        const ColourQuantiser quantiser(scaled);
        const std::optional<std::size_t> colours = quantiser.exactColourCount();
        // Kept whole, the colours did not fit; a palette of all of them changes nothing.
        const int most = colours ? std::min<int>(mostBudgetColours, static_cast<int>(*colours) - 1) : mostBudgetColours;
        if (most < fewestBudgetColours)
            return std::nullopt;

        std::optional<BudgetFit> found;
        // The candidate's pixels, and those of the one found before it,
        // are reused from count to count.
        Raster reduced;
        int low = fewestBudgetColours;
        int high = most;
        while (low <= high) {
            const int middle = found ? low + (high - low + 1) / 2 : low;
            quantiser.reduceInto(middle, reduced);
            if (const auto bytes = fits(reduced, enlarged)) {
                Raster spare = found ? std::move(found->picture) : Raster();
                found = BudgetFit{std::move(reduced), eighths, middle, *bytes, 0};
                reduced = std::move(spare);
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

    // Measures the candidate as drawn; enlarged holds its enlargement, kept
    // from call to call so that a search allocates it once.
    std::optional<std::uint64_t> fits(const Raster& candidate, Raster& enlarged) const
    {
        stages_.measuring();
        if (!enlarges(candidate))
            return budget_.fits(candidate);
        if (enlarged.width() != original_.width() || enlarged.height() != original_.height())
            enlarged = Raster(original_.width(), original_.height());
        enlargeInto(candidate, enlarged);
        return budget_.fits(enlarged);
    }

    bool enlarges(const Raster& candidate) const
    {
        return keepsDrawnSize_ && (candidate.width() != original_.width() || candidate.height() != original_.height());
    }

    // What the layout writes for a candidate: itself, or enlarged back to the
    // original's size in blocks.
    Raster drawn(const Raster& candidate) const
    {
        return enlarges(candidate) ? enlarge(candidate, original_.width(), original_.height()) : candidate;
    }

    // The smallest table the search can make, for the message when nothing fits.
    std::uint64_t smallestBytes() const
    {
        const Raster scaled = shrunk(original_, smallestScaleEighths);
        const Raster reduced = ColourQuantiser(scaled).reduce(fewestBudgetColours);
        return budget_.bytesOf(drawn(reduced));
    }

private:
    const Raster& original_;
    TableBudget budget_;
    bool keepsDrawnSize_;
    FitStages& stages_;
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

// Each size tried at once holds a shrunk copy, its reduced colours and the
// best of them (a copy enlarged to the original's size when the drawn size
// is kept), and the search the best so far.
void checkMemoryForShrinking(const Raster& picture, std::size_t atOnce, bool keepsDrawnSize)
{
    const std::uint64_t raster = rasterBytes(picture.width(), picture.height());
    checkMemoryFor(raster * (atOnce * (keepsDrawnSize ? 4 : 3) + 1));
}

// The closest setting that fits and comes closer than mustBeat, if any;
// each size tried is a stage of the fitting.
std::optional<BudgetFit> bestShrunk(const Search& search, const Raster& picture, bool keepsDrawnSize,
                                    FitStages& stages, double mustBeat = -std::numeric_limits<double>::infinity())
{
    // Sizes are tried a round at a time, one per core. A round sees only the
    // best of the rounds before it, so the outcome does not depend on timing.
    const std::vector<int> scales = distinctScales(picture);
    const std::size_t perRound = std::min(tasksAtOnce(scales.size()), candidatesInRoom(picture, keepsDrawnSize ? 4 : 3));
    checkMemoryForShrinking(picture, perRound, keepsDrawnSize);
    std::optional<BudgetFit> best;
    for (std::size_t first = 0; first < scales.size(); first += perRound) {
        const std::size_t count = std::min(perRound, scales.size() - first);
        // Nothing that cannot beat what is already had (the best so far, or
        // what the caller has from elsewhere) is worth searching.
        const double bound = best ? std::max(best->closeness, mustBeat) : mustBeat;
        std::vector<std::optional<BudgetFit>> found(count);
        runTogether(count, [&](std::size_t i) {
            found[i] = search.bestAt(scales[first + i], bound);
            stages.stageDone();
        });
        for (std::optional<BudgetFit>& fit : found)
            if (fit && better(*fit, best))
                best = std::move(fit);
    }
    if (best && keepsDrawnSize) {
        best->smallestBlock = {picture.width() / best->picture.width(), picture.height() / best->picture.height()};
        best->picture = search.drawn(best->picture);
        best->inBlocks = true;
    }
    return best;
}

BudgetFit shrinkToBudget(const Raster& picture, const TableOptions& layout, std::uint64_t maxBytes, bool keepsDrawnSize,
                         FitStages& stages)
{
    const Search search(picture, layout, maxBytes, keepsDrawnSize, stages);
    std::optional<BudgetFit> best = bestShrunk(search, picture, keepsDrawnSize, stages);
    if (!best)
        throw messages::doesNotFitBudget(maxBytes, search.smallestBytes());
    return std::move(*best);
}

} // namespace

int scaledSide(int side, int eighths)
{
    return static_cast<int>(std::max<std::int64_t>(1, (std::int64_t{side} * eighths + 4) / 8));
}

FitMethod fitMethodFor(const TableOptions& layout)
{
    return layout.layout() == TableLayout::classic ? FitMethod::shrink : FitMethod::rectangles;
}

namespace {

// The search behind both entries; a picture that fits comes back as
// keptOriginal, without its pixels.
BudgetFit fitOrKeepWith(const Raster& picture, const TableOptions& layout, std::uint64_t maxBytes, FitMethod method,
                        const FitProgress& progress)
{
    // The stages are planned whole first, so that the progress never goes back.
    const bool large = isLargePicture(picture);
    const std::size_t sizes = distinctScales(picture).size();
    FitStages stages(progress);
    stages.plan(1 + static_cast<int>(method == FitMethod::rectangles
                                         ? rectangleSearchStages(picture) + (large ? 0 : sizes)
                                         : sizes));
    stages.measuring();
    if (const auto bytes = tableBytesWithin(picture, layout, maxBytes)) {
        BudgetFit kept{Raster(), 8, std::nullopt, *bytes};
        kept.keptOriginal = true;
        return kept;
    }
    stages.stageDone();
    switch (method) {
    case FitMethod::shrink:
        return shrinkToBudget(picture, layout, maxBytes, false, stages);
    case FitMethod::uniformBlocks:
        return shrinkToBudget(picture, layout, maxBytes, true, stages);
    case FitMethod::rectangles:
        break;
    }
    // One rectangle is the smallest table there is: when it does not fit,
    // this fails. Where the budget leaves room for the whole size in fewer
    // colours, uniform blocks (of one pixel) can beat any cutting: the
    // closer wins. A large picture keeps to one candidate at a time, and
    // its uniform blocks (a shrunk copy, its colours reduced, enlarged back
    // and written, per size and palette) would cost more than all the rest.
    BudgetFit rectangles = fitInRectangles(picture, layout, maxBytes, stages);
    if (large)
        return rectangles;
    const Search search(picture, layout, maxBytes, true, stages);
    std::optional<BudgetFit> blocks = bestShrunk(search, picture, true, stages, rectangles.closeness);
    return blocks && better(*blocks, rectangles) ? std::move(*blocks) : std::move(rectangles);
}

} // namespace

BudgetFit fitToBudget(const Raster& picture, const TableOptions& layout, std::uint64_t maxBytes,
                      const FitProgress& progress)
{
    return fitToBudget(picture, layout, maxBytes, fitMethodFor(layout), progress);
}

BudgetFit fitToBudget(const Raster& picture, const TableOptions& layout, std::uint64_t maxBytes, FitMethod method,
                      const FitProgress& progress)
{
    BudgetFit fit = fitOrKeepWith(picture, layout, maxBytes, method, progress);
    if (fit.keptOriginal) {
        fit.picture = picture;
        fit.keptOriginal = false;
    }
    return fit;
}

BudgetFit fitOrKeep(const Raster& picture, const TableOptions& layout, std::uint64_t maxBytes,
                    const FitProgress& progress)
{
    return fitOrKeepWith(picture, layout, maxBytes, fitMethodFor(layout), progress);
}

} // namespace corvalen
