#include "fit/RectangleSearch.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/Messages.h"
#include "fit/ColourQuantiser.h"
#include "fit/PictureDistance.h"
#include "fit/RunTogether.h"
#include "fit/SplitTree.h"
#include "fit/TableMeter.h"
#include "common/MemoryCheck.h"

namespace corvalen {

namespace {

// The palettes tried: the rectangles' own colours (0), then fewer, which
// let more neighbours merge into one cell.
constexpr int paletteSizes[] = {0, 64, 16};

// The fewest bytes a cut can add to a table (an empty "<td>").
constexpr std::uint64_t fewestBytesPerCell = 1;
constexpr std::size_t mostCuts = std::size_t{1} << 18;
constexpr std::size_t firstCuts = 64;

// The rectangles after some cuts, in a palette of that many colours.
struct Setting {
    int paletteSize = 0;
    std::size_t cuts = 0;
    std::uint64_t bytes = 0;
    double closeness = 0;
};

class RectangleSearch {
public:
    RectangleSearch(const Raster& picture, const TableOptions& layout, std::uint64_t maxBytes, FitStages& stages)
        : picture_(picture), budget_(layout, maxBytes), tree_(picture), stages_(stages)
    {
    }

    // Cuts, doubling their number, until the table of the palette that
    // merges most (the last) no longer fits: the binary searches then stay
    // within twice the cuts any palette can use, and so does the tree.
    void grow(std::size_t maxCuts, int mergingPalette, Raster& drawn)
    {
        for (std::size_t target = firstCuts;; target *= 2) {
            tree_.grow(std::min(target, maxCuts));
            if (!tree_.canGrow() || tree_.cuts() >= maxCuts)
                return;
            draw(tree_.cuts(), mergingPalette, drawn);
            if (!fits(drawn))
                return;
        }
    }

    // The picture drawn after the cuts, in the palette (chosen from the
    // rectangles' colours, each weighted by its pixels); drawn is the
    // candidate's storage, reused from setting to setting.
    void draw(std::size_t cuts, int paletteSize, Raster& drawn) const
    {
        if (paletteSize == 0)
            return tree_.render(cuts, drawn);
        const ColourQuantiser quantiser(tree_.colours(cuts));
        const std::optional<std::size_t> colours = quantiser.exactColourCount();
        if (colours && *colours <= static_cast<std::size_t>(paletteSize))
            return tree_.render(cuts, drawn);
        tree_.render(cuts, drawn, quantiser.recolouring(paletteSize));
    }

    // The most cuts that fit in the palette, if even none do; drawn is left
    // holding them.
    std::optional<Setting> bestWith(int paletteSize, Raster& drawn) const
    {
        const auto bytesAt = [&](std::size_t cuts) {
            draw(cuts, paletteSize, drawn);
            return fits(drawn);
        };
        std::optional<std::uint64_t> bytes = bytesAt(tree_.cuts());
        std::size_t fitting = tree_.cuts();
        if (!bytes) {
            bytes = bytesAt(0);
            if (!bytes)
                return std::nullopt;
            // Invariant: low cuts fit, high do not.
            std::size_t low = 0;
            std::size_t high = tree_.cuts();
            while (high - low > 1) {
                const std::size_t middle = low + (high - low) / 2;
                if (const auto found = bytesAt(middle)) {
                    low = middle;
                    bytes = found;
                } else {
                    high = middle;
                }
            }
            fitting = low;
        }
        draw(fitting, paletteSize, drawn);
        return Setting{paletteSize, fitting, *bytes, peakSignalToNoise(picture_, drawn)};
    }

    // The fit of the setting, drawn into the given raster unless it holds it already.
    BudgetFit fitFor(const Setting& setting, Raster drawn, bool holdsIt) const
    {
        BudgetFit fit;
        fit.picture = std::move(drawn);
        if (!holdsIt)
            draw(setting.cuts, setting.paletteSize, fit.picture);
        if (setting.paletteSize != 0)
            fit.colourLimit = setting.paletteSize;
        fit.bytes = setting.bytes;
        fit.closeness = setting.closeness;
        fit.inBlocks = true;
        fit.smallestBlock = tree_.smallestBlock(setting.cuts);
        return fit;
    }

    // The smallest table the search can make, for the message when nothing fits.
    std::uint64_t smallestBytes() const
    {
        Raster drawn(picture_.width(), picture_.height());
        draw(0, 0, drawn);
        return budget_.bytesOf(drawn);
    }

private:
    std::optional<std::uint64_t> fits(const Raster& drawn) const
    {
        stages_.measuring();
        return budget_.fits(drawn);
    }

    const Raster& picture_;
    TableBudget budget_;
    SplitTree tree_;
    FitStages& stages_;
};

std::vector<int> palettesFor(const Raster& picture)
{
    if (isLargePicture(picture))
        return {paletteSizes[0]};
    return {std::begin(paletteSizes), std::end(paletteSizes)};
}

// The candidates at once, the tree, and the writer's own working set, some
// 16 bytes a column.
void checkMemoryForSearch(const Raster& picture, std::uint64_t maxBytes, std::size_t atOnce)
{
    const std::uint64_t candidate = rasterBytes(picture.width(), picture.height());
    const std::uint64_t tree = static_cast<std::uint64_t>(maxCutsFor(picture, maxBytes)) * SplitTree::bytesPerCut;
    const std::uint64_t writer = 16 * static_cast<std::uint64_t>(picture.width());
    checkMemoryFor(atOnce * candidate + tree + writer);
}

} // namespace

bool isLargePicture(const Raster& picture)
{
    return rasterBytes(picture.width(), picture.height()) > largePictureBytes;
}

std::size_t candidatesInRoom(const Raster& picture, std::size_t rastersEach)
{
    const std::uint64_t each = std::max<std::uint64_t>(1, rastersEach * rasterBytes(picture.width(), picture.height()));
    return static_cast<std::size_t>(std::max<std::uint64_t>(1, fittingRoomBytes / each));
}

std::size_t maxCutsFor(const Raster& picture, std::uint64_t maxBytes)
{
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(picture.width()) * static_cast<std::uint64_t>(picture.height());
    return static_cast<std::size_t>(std::min<std::uint64_t>({maxBytes / fewestBytesPerCell, pixels, mostCuts}));
}

std::size_t rectangleSearchStages(const Raster& picture)
{
    return 1 + palettesFor(picture).size();
}

BudgetFit fitInRectangles(const Raster& picture, const TableOptions& layout, std::uint64_t maxBytes,
                          FitStages& stages)
{
    const std::vector<int> palettes = palettesFor(picture);
    const std::size_t atOnce = std::min(tasksAtOnce(palettes.size()), candidatesInRoom(picture));
    checkMemoryForSearch(picture, maxBytes, atOnce);

    RectangleSearch search(picture, layout, maxBytes, stages);
    // The candidates' rasters, one a palette tried at once, kept from the
    // growing to the result: a fresh raster's pages cost as much as drawing.
    std::vector<Raster> drawn(atOnce);
    drawn.front() = Raster(picture.width(), picture.height());
    search.grow(maxCutsFor(picture, maxBytes), palettes.back(), drawn.front());
    stages.stageDone();
    std::vector<std::optional<Setting>> found(palettes.size());
    for (std::size_t first = 0; first < palettes.size(); first += atOnce)
        runTogether(std::min(atOnce, palettes.size() - first), [&](std::size_t i) {
            if (drawn[i].empty())
                drawn[i] = Raster(picture.width(), picture.height());
            found[first + i] = search.bestWith(palettes[first + i], drawn[i]);
            stages.stageDone();
        });

    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (found[i] && (!best || found[i]->closeness > found[*best]->closeness))
            best = i;
    if (!best) {
        drawn.clear();
        throw messages::doesNotFitAsOneColour(maxBytes, search.smallestBytes());
    }
    // The last round's rasters hold its palettes' settings.
    const std::size_t lastRound = (palettes.size() - 1) / atOnce * atOnce;
    const bool held = *best >= lastRound;
    Raster result = std::move(drawn[held ? *best - lastRound : 0]);
    drawn.clear();
    return search.fitFor(*found[*best], std::move(result), held);
}

} // namespace corvalen
