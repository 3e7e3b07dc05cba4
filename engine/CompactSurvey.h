#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ColourBlocks.h"
#include "engine/ColourTally.h"
#include "engine/GridLines.h"
#include "engine/RowSource.h"
#include "picture/Raster.h"

// The compact layout's first pass: where its grid lines fall, its
// commonest colours, and a hash that tells its picture apart.
namespace corvalen::compact {

// What a first pass over the blocks learns.
struct Survey {
    explicit Survey(const Raster& raster) : columns(0, raster.width()), rows(0, raster.height()) {}
    GridLines columns;
    GridLines rows;
    std::vector<ColourCount> commonestColours; // of the blocks, commonest first
    std::uint64_t hash = 0;
    long long pixelSpanBytes = 0; // of colspans counted in pixels
    bool anyTransparent = false;
};

// The grid lines where blocks start and the commonest `colours` colours of
// the blocks, on the cores free, band by band as the source's rows are ready:
// a picture still being decoded is surveyed while it decodes. Finds the
// repeated rows as it goes (repeated: none found yet, of the raster's height);
// the whole raster is final on return.
Survey survey(const RowSource& source, RepeatedRows& repeated, std::size_t colours);

// Grid columns where blocks start save colspan digits but cost a <col> tag
// each; where runs share no starts (few rows of random runs), columns of
// one pixel under a single tag cost less.
void choosePixelColumnsWhereCheaper(const Raster& raster, const RepeatedRows& repeated, int scale, Survey& survey);

// The <col> tags of a grid: neighbours of one width share a tag, up to
// HTML's span limit.
std::vector<std::string> columnTags(const std::vector<long long>& widths);

// The hash with one more value mixed in.
std::uint64_t mixed(std::uint64_t hash, std::uint64_t value);

} // namespace corvalen::compact
