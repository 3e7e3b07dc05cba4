#pragma once

// Draws table text back into pixels the way a browser lays out the grid, so
// the fuzz target can check the text against the raster it came from without
// a second encoder: each cell goes to the first free column of its row and
// covers colspan columns and rowspan rows. A cell without a colour shows the
// page: it matches a transparent pixel where the layout shows transparency,
// and nothing where it does not (the classic layout draws such a pixel as
// the colour it keeps).

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "picture/Raster.h"

namespace corvalen::fuzz {

// The exact layout's table line asks browsers for widths from its columns.
inline constexpr std::string_view fixedLayout = " style=\"table-layout:fixed\"";
// And tells screen readers that its cells are no data.
inline constexpr std::string_view presentationRole = " role=\"presentation\"";

class TableReader {
public:
    // At a scale, the table line's sizes and the column widths are multiplied by it.
    explicit TableReader(std::string_view text, int scale = 1) : text_(text), scale_(scale) {}

    // "" when the text redraws the raster exactly, else what is wrong first.
    std::string faultAgainst(const Raster& raster, bool showsTransparency)
    {
        const int width = raster.width();
        const int height = raster.height();
        const long long scale = scale_;
        if (!take("<table"))
            return "table line";
        take(presentationRole); // the exact layout's, for screen readers
        if (!take(" width=\"" + std::to_string(width * scale) + "\" height=\"" + std::to_string(height * scale) +
                  "\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\""))
            return "table line";
        take(fixedLayout);  // widths from the columns alone: the same grid
        if (!take(">\r\n"))
            return "table line end";
        if (take("<colgroup>")) {
            const std::string column = "<col width=\"" + std::to_string(scale_) + "\">";
            for (int x = 0; x < width; ++x)
                if (!take(column))
                    return "column group";
            if (!take("</colgroup>\r\n"))
                return "column group end";
        }
        std::vector<Colour> grid(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), invalidColour);
        int y = 0;
        while (!take("</table>\r\n")) {
            if (take("\r\n"))
                continue;
            if (y >= height || !take("<tr>"))
                return "row " + std::to_string(y);
            int x = 0;
            while (!take("</tr>")) {
                Cell cell;
                if (!readCell(cell))
                    return "cell in row " + std::to_string(y);
                while (x < width && grid[index(x, y, width)] != invalidColour)
                    ++x;
                if (cell.colspan < 1 || cell.rowspan < 1 || x + cell.colspan > width || y + cell.rowspan > height)
                    return "cell outside the grid in row " + std::to_string(y);
                for (int dy = 0; dy < cell.rowspan; ++dy)
                    for (int dx = 0; dx < cell.colspan; ++dx) {
                        Colour& slot = grid[index(x + dx, y + dy, width)];
                        if (slot != invalidColour)
                            return "cells overlap in row " + std::to_string(y);
                        slot = cell.colour;
                    }
                x += cell.colspan;
            }
            ++y;
        }
        if (!text_.empty())
            return "text after the table";
        if (y != height)
            return "row count";
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x)
                if (grid[index(x, row, width)] != drawn(raster.pixel(x, row), showsTransparency))
                    return "pixel " + std::to_string(x) + ", " + std::to_string(row);
        return "";
    }

private:
    struct Cell {
        int rowspan = 1;
        int colspan = 1;
        Colour colour = invalidColour;
    };

    // What a cell without a colour stands for.
    static constexpr Colour pageShows = transparentFlag;

    static Colour drawn(Colour pixel, bool showsTransparency)
    {
        if (!isTransparent(pixel))
            return pixel;
        return showsTransparency ? pageShows : pixel & opaqueBits;
    }

    static std::size_t index(int x, int y, int width)
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }

    bool take(std::string_view expected)
    {
        if (!text_.starts_with(expected))
            return false;
        text_.remove_prefix(expected.size());
        return true;
    }

    bool number(int& value)
    {
        const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
        if (error != std::errc() || end == text_.data() || text_[0] == '0')
            return false;
        text_.remove_prefix(static_cast<std::size_t>(end - text_.data()));
        return true;
    }

    bool hexByte(unsigned& value)
    {
        const std::string_view digits = "0123456789ABCDEF";
        if (text_.size() < 2 || digits.find(text_[0]) == digits.npos || digits.find(text_[1]) == digits.npos)
            return false;
        value = static_cast<unsigned>(digits.find(text_[0]) * 16 + digits.find(text_[1]));
        text_.remove_prefix(2);
        return true;
    }

    // <td[ rowspan="R"][ colspan="C"][ bgcolor="#RRGGBB"]></td>, spans of 2
    // or more; without bgcolor the page shows through.
    bool readCell(Cell& cell)
    {
        if (!take("<td"))
            return false;
        if (take(" rowspan=\"") && !(number(cell.rowspan) && cell.rowspan > 1 && take("\"")))
            return false;
        if (take(" colspan=\"") && !(number(cell.colspan) && cell.colspan > 1 && take("\"")))
            return false;
        if (take("></td>")) {
            cell.colour = pageShows;
            return true;
        }
        unsigned red = 0, green = 0, blue = 0;
        if (!(take(" bgcolor=\"#") && hexByte(red) && hexByte(green) && hexByte(blue) && take("\"></td>")))
            return false;
        cell.colour = rgb(red, green, blue);
        return true;
    }

    std::string_view text_;
    int scale_;
};

} // namespace corvalen::fuzz
