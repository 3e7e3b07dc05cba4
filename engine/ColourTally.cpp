#include "engine/ColourTally.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

namespace corvalen {

namespace {

constexpr unsigned lowBits = 12;
constexpr Colour lowDigit = (1u << lowBits) - 1;
constexpr std::size_t highDigits = std::size_t{1} << (24 - lowBits);

// The group of a colour: the high 12 of its 24 bits (a pixel's top byte is
// zero; masked all the same, so that no value reads past the groups).
std::size_t groupOf(Colour colour) { return colour >> lowBits & (highDigits - 1); }

// The colours grouped by their high 12 bits, into grouped (the size of
// colours), in one stable pass with counts that stay in the processor's
// cache; returns where each group ends.
std::vector<std::uint32_t> groupByHighBits(std::span<const Colour> colours, Colour* grouped)
{
    std::vector<std::uint32_t> ends(highDigits + 1, 0);
    for (const Colour colour : colours)
        ++ends[groupOf(colour) + 1];
    for (std::size_t group = 1; group < ends.size(); ++group)
        ends[group] += ends[group - 1];
    std::vector<std::uint32_t> next(ends.begin(), ends.end() - 1);
    for (const Colour colour : colours)
        grouped[next[groupOf(colour)]++] = colour;
    ends.erase(ends.begin());
    return ends;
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
    const auto& indices = batch.indices_;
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

void ColourTally::add(std::span<const Colour> colours)
{
    if (!counters_.empty() || listed_.size() + colours.size() >= listedAtMost) {
        for (const Colour colour : colours)
            add(colour);
        return;
    }
    const std::size_t listedBefore = listed_.size();
    listed_.resize(listedBefore + colours.size());
    Colour* listed = listed_.data() + listedBefore;
    bool anyTransparent = false;
    for (const Colour colour : colours) {
        const bool transparent = isTransparent(colour);
        *listed = colour;
        listed += transparent ? 0 : 1;
        anyTransparent = anyTransparent || transparent;
    }
    listed_.resize(static_cast<std::size_t>(listed - listed_.data()));
    anyTransparent_ = anyTransparent_ || anyTransparent;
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
        // Colours that share their high bits are counted by their low bits in
        // a table that stays in the processor's cache, then visited as the
        // table is emptied for the next group: each colour once, at its
        // first place in the group.
        grouped_.resize(listed_.size());
        const std::vector<std::uint32_t> ends = groupByHighBits(listed_, grouped_.data());
        std::array<std::uint32_t, std::size_t{1} << lowBits> counts{};
        std::uint32_t fewest = std::max<std::uint32_t>(fewestWorthVisiting(), 1);
        std::uint32_t start = 0;
        for (const std::uint32_t end : ends) {
            const std::span<const Colour> group(grouped_.data() + start, end - start);
            start = end;
            for (const Colour colour : group)
                ++counts[colour & lowDigit];
            for (const Colour colour : group) {
                const std::uint32_t count = std::exchange(counts[colour & lowDigit], 0);
                if (count >= fewest) {
                    visit(ColourCount{colour, count});
                    fewest = std::max<std::uint32_t>(fewestWorthVisiting(), 1);
                }
            }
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
