#pragma once

// Reads the compact and email layouts back into pixels the way a browser's
// table model places cells: grid slots filled left to right, row by row,
// skipping slots that cells above still span; column widths from <col>, row
// heights from <tr>; a cell's colour from bgcolor, from a class rule of the
// fragment's style block, or else the table's own; where neither table nor
// cell has a colour the page shows through, read as pageShowsThrough.
// Tables inside cells are drawn at their cell's place. Everything it checks on the way is reported
// through the structure it returns.
#include <string>
#include <vector>

#include "picture/Raster.h"

namespace corvalen::test {

// What the reader gives a pixel that shows the page: transparent, whatever
// colour the classic layout would draw for it.
inline constexpr Colour pageShowsThrough = transparentFlag;

// The picture as the reader sees it: every transparent pixel pageShowsThrough.
inline Raster asReadBack(Raster picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (Colour& pixel : picture.row(y))
            if (isTransparent(pixel))
                pixel = pageShowsThrough;
    return picture;
}

struct TableShape {
    int gridColumns = 0;
    int gridRows = 0;
    int width = 0;  // sum of the column widths
    int height = 0; // sum of the row heights
    std::vector<std::string> attributes; // of the <table> tag, as written
};

struct ReadTable {
    Raster picture; // pixels no cell covers keep invalidColour
    std::vector<TableShape> tables; // every table, outer ones first
    // Cells whose width or height attribute differs from the size of the
    // grid columns and rows they span (only checked where present).
    int cellsOfWrongSize = 0;
    int cellsWithoutSize = 0;   // cells lacking a width or a height attribute
    int cellsOverlapping = 0;   // pixels of cells placed where another cell is
    std::vector<bool> covered;  // pixels that a cell covers
};

ReadTable readTable(const std::string& html, int width, int height);

} // namespace corvalen::test
