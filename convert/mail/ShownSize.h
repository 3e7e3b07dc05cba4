#pragma once

#include <optional>

#include "convert/mail/InlineStyle.h"
#include "convert/mail/TemplateImages.h"

namespace corvalen::convert {

// The size, in CSS pixels, at which a template shows a picture.
struct ShownSize {
    int width = 0;
    int height = 0;
    // The width was a percentage of its container (width:100%): it is drawn
    // at its fixed width, the one given beside it or the picture's own.
    bool fluid = false;
};

// The size an <img> is shown at: its width and height attributes, else those
// of its inline style, max-width capping the width; one of them given, the
// other keeps the picture's proportions; neither, the picture's own size.
ShownSize shownSize(const TemplateImage& image, const StyleDeclarations& style, int ownWidth, int ownHeight);

// The size an <img> is shown at, when its attributes and style say it
// without the picture (both sides given in pixels); used to tell a tracking
// pixel before its source is read.
std::optional<ShownSize> statedSize(const TemplateImage& image, const StyleDeclarations& style);

} // namespace corvalen::convert
