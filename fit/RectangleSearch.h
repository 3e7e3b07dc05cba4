#pragma once

#include <cstdint>

#include "engine/TableOptions.h"
#include "fit/BudgetSearch.h"
#include "fit/FitProgress.h"
#include "picture/Raster.h"

namespace corvalen {

// Fits a picture's table into maxBytes at the picture's own size: a
// SplitTree cuts it into rectangles of one colour, the most useful cut
// first, and for each palette tried (the colours kept, 64, 16) a binary
// search finds the most cuts whose table, as the layout writes it, fits.
// Of those, the closest to the original wins. Neighbours that come out in
// one colour are merged by the layout's writer, which is what the bytes are
// measured on.
//
// Memory, besides the picture: candidate rasters of its size, as many at
// once as fit in fittingRoomBytes (one at least; a large picture tries only
// its own colours, one candidate at a time), and the tree, at most
// maxCutsFor cuts of SplitTree::bytesPerCut. Checked before anything is
// allocated.
// Fails with the system's message when not even one rectangle fits.
// Growing the rectangles and each palette are stages of the fitting.
BudgetFit fitInRectangles(const Raster& picture, const TableOptions& layout, std::uint64_t maxBytes,
                          FitStages& stages);

// The stages fitInRectangles takes for the picture.
std::size_t rectangleSearchStages(const Raster& picture);

// What fitting may hold besides the picture: its candidates, the tree, the
// writer's working set.
inline constexpr std::uint64_t fittingRoomBytes = std::uint64_t{256} << 20;

// A raster this large (64 MiB, 16 megapixels) is fitted in its own colours
// with one candidate at a time, and never in uniform blocks, whose four
// rasters per size would not fit in the room.
inline constexpr std::uint64_t largePictureBytes = fittingRoomBytes / 4;
bool isLargePicture(const Raster& picture);

// How many candidate rasters of the picture fit in the room at once, one at least.
std::size_t candidatesInRoom(const Raster& picture, std::size_t rastersEach = 1);

// The most cuts worth making for a budget: a cell takes at least a few bytes.
std::size_t maxCutsFor(const Raster& picture, std::uint64_t maxBytes);

} // namespace corvalen
