#pragma once

#include <string>

#include "convert/mail/InlineStyle.h"
#include "convert/mail/TemplateImages.h"

namespace corvalen::convert {

// Where an <img> stood on its line, carried over to the table that takes its
// place: an align of left, right or center, and the style properties that
// place a box (float, margins). The table goes in a one-cell table of no
// size of its own that carries them (mail readers honour align on a table
// where they drop a style), or in nothing when there is nothing to carry.
struct Placement {
    std::string before;
    std::string after;
};

Placement placementOf(const TemplateImage& image, const StyleDeclarations& style);

} // namespace corvalen::convert
