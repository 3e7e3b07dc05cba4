#include "engine/ColourTally.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

namespace corvalen {

namespace {

// Least significant half first, one stable pass per 12 bits of the 24-bit
// colour, with counts that stay in the processor's cache; both halves are
// counted in one reading of the colours. sorted is the memory of the other
// half.
void radixSort(std::vector<Colour>& colours, std::vector<Colour>& sorted)
{
    constexpr unsigned bits = 12;
    constexpr Colour digit = (1u << bits) - 1;
    sorted.resize(colours.size());
    std::array<std::uint32_t, (std::size_t{1} << bits) + 1> lowStart{};
    std::array<std::uint32_t, (std::size_t{1} << bits) + 1> highStart{};
    for (const Colour colour : colours) {
        ++lowStart[(colour & digit) + 1];
        ++highStart[(colour >> bits & digit) + 1];
    }
    for (std::size_t i = 1; i < lowStart.size(); ++i) {
        lowStart[i] += lowStart[i - 1];
        highStart[i] += highStart[i - 1];
    }
    for (const Colour colour : colours)
        sorted[lowStart[colour & digit]++] = colour;
    for (const Colour colour : sorted)
        colours[highStart[colour >> bits & digit]++] = colour;
}

// Every third bit gathered back into a channel.
std::uint32_t gatheredBits(std::uint32_t bits)
{
    bits &= 0x09249249u;
    bits = (bits ^ (bits >> 2)) & 0x030C30C3u;
    bits = (bits ^ (bits >> 4)) & 0x0300F00Fu;
    bits = (bits ^ (bits >> 8)) & 0xFF0000FFu;
    bits = (bits ^ (bits >> 16)) & 0x000003FFu;
    return bits;
}

Colour colourAt(std::uint32_t index)
{
    return gatheredBits(index) | gatheredBits(index >> 1) << 8 | gatheredBits(index >> 2) << 16;
}

constexpr std::size_t colourCount = std::size_t{1} << 24;

// Commonest first, lower colours first among equals.
bool moreCommon(const ColourCount& entry, const ColourCount& than)
{
    return entry.count > than.count || (entry.count == than.count && entry.colour < than.colour);
}

// The `most` commonest of the entries offered, in a heap whose top is the
// least common kept: an entry that does not beat it costs one comparison.
class CommonestKept {
public:
    explicit CommonestKept(std::size_t most) : most_(most) {}

    void offer(const ColourCount& entry)
    {
        if (kept_.size() < most_) {
            kept_.push_back(entry);
            std::push_heap(kept_.begin(), kept_.end(), moreCommon);
        } else if (most_ > 0 && moreCommon(entry, kept_.front())) {
            std::pop_heap(kept_.begin(), kept_.end(), moreCommon);
            kept_.back() = entry;
            std::push_heap(kept_.begin(), kept_.end(), moreCommon);
        }
    }

    // The lowest count that an entry may have and be kept, whatever its
    // colour: most of a photo's counters are turned away without working
    // out their colour.
    std::uint32_t fewestKept() const
    {
        if (kept_.size() < most_)
            return 1;
        return most_ > 0 ? kept_.front().count : std::numeric_limits<std::uint32_t>::max();
    }

    std::vector<ColourCount> commonestFirst() &&
    {
        std::sort_heap(kept_.begin(), kept_.end(), moreCommon);
        return std::move(kept_);
    }

private:
    std::size_t most_;
    std::vector<ColourCount> kept_;
};

} // namespace

void ColourTally::startCounters()
{
    counters_.memory = std::make_unique<ZeroedPages>(colourCount * sizeof(std::uint16_t));
    counters_.counts = static_cast<std::uint16_t*>(counters_.memory->data());
    counters_.pageTouched.assign(colourCount >> countersAPageShift, 0);
    for (const Colour colour : std::exchange(listed_, {}))
        countAt(detail::cubeIndex(colour));
}

void ColourTally::add(const ColourBatch& batch)
{
    anyTransparent_ = anyTransparent_ || batch.anyTransparent_;
    const std::vector<std::uint32_t>& indices = batch.indices_;
    if (counters_.empty() && listed_.size() + indices.size() < listedAtMost) {
        for (const std::uint32_t index : indices)
            listed_.push_back(colourAt(index));
        return;
    }
    if (counters_.empty())
        startCounters();
    std::uint16_t* const counts = counters_.counts;
    unsigned char* const pageTouched = counters_.pageTouched.data();
    for (const std::uint32_t index : indices)
        countAt(index, counts, pageTouched);
}

void ColourTally::countBeyondFull(std::uint32_t index)
{
    const Colour colour = colourAt(index);
    const auto beyond = std::find_if(counters_.beyondFull.begin(), counters_.beyondFull.end(),
                                     [&](const ColourCount& entry) { return entry.colour == colour; });
    if (beyond != counters_.beyondFull.end())
        ++beyond->count;
    else
        counters_.beyondFull.push_back({colour, 1});
}

namespace {

// Whether any of the four 16-bit counters in `four` is at least `fewest`
// (1 to 0xFFFF): each pair of counters is widened into 32-bit lanes, where
// adding 0x10000 - fewest carries into bit 16 exactly for those that are.
bool anyAtLeast(std::uint64_t four, std::uint32_t fewest)
{
    constexpr std::uint64_t lowHalves = 0x0000FFFF0000FFFFull;
    constexpr std::uint64_t carries = 0x0001000000010000ull;
    const std::uint64_t add = (0x10000u - fewest) * 0x0000000100000001ull;
    return (((four & lowHalves) + add) | ((four >> 16 & lowHalves) + add)) & carries;
}

} // namespace

// Visits the colours counted at least fewestWorthVisiting() times, which the
// visits may raise, with their counts, in no particular order: a photo's
// millions of counters are mostly passed over four at a time, without a
// branch each.
template <class Visit, class FewestWorthVisiting>
void ColourTally::forEachCounted(Visit&& visit, FewestWorthVisiting&& fewestWorthVisiting)
{
    if (counters_.empty()) {
        radixSort(listed_, sorted_);
        // Where each run of one colour ends, into the sort's other half, found
        // without a branch a colour: a photo's runs are too short and varied
        // for the processor to guess where they end.
        const std::size_t added = listed_.size();
        std::uint32_t* runEnds = sorted_.data();
        std::size_t runs = 0;
        for (std::size_t next = 1; next < added; ++next) {
            runEnds[runs] = static_cast<std::uint32_t>(next);
            runs += listed_[next] != listed_[next - 1];
        }
        if (added > 0)
            runEnds[runs++] = static_cast<std::uint32_t>(added);
        std::uint32_t fewest = fewestWorthVisiting();
        std::uint32_t first = 0;
        for (std::size_t run = 0; run < runs; first = runEnds[run++])
            if (runEnds[run] - first >= fewest) {
                visit(ColourCount{listed_[first], runEnds[run] - first});
                fewest = fewestWorthVisiting();
            }
        return;
    }
    const std::size_t countersAPage = std::size_t{1} << countersAPageShift;
    std::uint32_t fewest = std::clamp<std::uint32_t>(fewestWorthVisiting(), 1, fullCounter);
    for (std::size_t page = 0; page < counters_.pageTouched.size(); ++page) {
        if (!counters_.pageTouched[page])
            continue;
        for (std::size_t four = page * countersAPage; four < (page + 1) * countersAPage; four += 4) {
            std::uint64_t counters;
            std::memcpy(&counters, &counters_.counts[four], sizeof counters);
            if (!anyAtLeast(counters, fewest))
                continue;
            for (std::size_t index = four; index < four + 4; ++index) {
                const std::uint16_t counter = counters_.counts[index];
                if (counter < fewest)
                    continue;
                ColourCount entry{colourAt(static_cast<std::uint32_t>(index)), counter};
                if (counter == fullCounter)
                    for (const ColourCount& beyond : counters_.beyondFull)
                        entry.count += beyond.colour == entry.colour ? beyond.count : 0;
                visit(entry);
                fewest = std::clamp<std::uint32_t>(fewestWorthVisiting(), 1, fullCounter);
            }
        }
    }
}

std::vector<ColourCount> ColourTally::commonest(std::size_t most)
{
    CommonestKept kept(most);
    forEachCounted([&](const ColourCount& entry) { kept.offer(entry); }, [&] { return kept.fewestKept(); });
    listed_.clear();
    counters_ = {};
    anyTransparent_ = false;
    return std::move(kept).commonestFirst();
}

std::optional<Colour> tableColour(const std::vector<ColourCount>& commonest, bool anyTransparent)
{
    if (anyTransparent || commonest.empty())
        return std::nullopt;
    return commonest.front().colour;
}

} // namespace corvalen
