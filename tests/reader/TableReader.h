#pragma once

// Reads table text of any layout (classic, exact, compact, email) back into
// pixels the way a browser's table model places cells: grid slots filled left
// to right, row by row, skipping slots that cells above still span. Column
// widths come from <col>, row heights from <tr> or the style block; a table
// without them divides its own width and height evenly among its grid columns
// and rows (the classic and exact layouts' one-pixel grid). A cell's colour
// comes from bgcolor, from a class rule of the fragment's style block, or else
// the table's own; where neither table nor cell has a colour the page shows
// through, read as pageShowsThrough. Tables inside cells are drawn at their
// cell's place. What it checks on the way is reported through the structure
// it returns; it never throws on the text it reads.
#include <string>
#include <string_view>
#include <vector>

#include "picture/Raster.h"

namespace corvalen::test {

// What the reader gives a pixel that shows the page.
inline constexpr Colour pageShowsThrough = transparentFlag;

// The picture as the reader sees a layout draw it: every transparent pixel
// pageShowsThrough where the layout shows transparency, else (the classic
// layout) the colour it keeps.
Raster asReadBack(Raster picture, bool showsTransparency = true);

struct TableShape {
    int gridColumns = 0;
    int gridRows = 0;
    int width = 0;  // sum of the column widths, in pixels of the page
    int height = 0; // sum of the row heights
    std::vector<std::string> attributes; // of the <table> tag, as written
};

struct ReadTable {
    // The first thing in the text that no table of these layouts has, or that
    // cannot be drawn; empty when the whole text was read.
    std::string fault;
    Raster picture; // pixels no table covers keep invalidColour
    std::vector<TableShape> tables; // every table, outer ones first
    // What the tables outside any other draw, one below the other: the
    // widest one's width and their heights added up, in pixels of the page.
    long long width = 0;
    long long height = 0;
    // Cells whose width or height attribute differs from the size of the
    // grid columns and rows they span (only checked where present).
    int cellsOfWrongSize = 0;
    int cellsWithoutSize = 0;   // cells lacking a width or a height attribute
    int cellsOverlapping = 0;   // pixels of cells placed where another cell is
    std::vector<bool> covered;  // pixels that a cell covers
};

// Reads the text of a picture width x height pixels drawn at a scale: every
// size the text gives must be a multiple of it, and each scale x scale square
// becomes one pixel of the picture read.
ReadTable readTable(std::string_view html, int width, int height, int scale = 1);

} // namespace corvalen::test
