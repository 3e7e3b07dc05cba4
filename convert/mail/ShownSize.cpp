#include "convert/mail/ShownSize.h"

#include <algorithm>
#include <cmath>

namespace corvalen::convert {

namespace {

// Sides past this are no picture's: a template's "width=99999999" is capped.
constexpr double largestSide = 1 << 16;

struct Side {
    std::optional<double> pixels; // given in pixels
    bool percent = false;         // given as a percentage of the container
};

// A side from the attribute, else from the style.
Side sideOf(const TemplateImage& image, const StyleDeclarations& style, std::string_view name)
{
    Side side;
    const auto fromStyle = propertyValue(style, name);
    const std::optional<Length> styled = fromStyle ? cssLength(*fromStyle) : std::nullopt;
    const auto attribute = image.attribute(name);
    const std::optional<Length> given = attribute ? htmlLength(*attribute) : std::nullopt;
    for (const std::optional<Length>& length : {given, styled}) {
        if (!length)
            continue;
        if (length->percent)
            side.percent = true;
        else if (!side.pixels)
            side.pixels = std::min(length->value, largestSide);
    }
    return side;
}

int rounded(double pixels)
{
    return static_cast<int>(std::lround(pixels));
}

int proportional(double side, int ownSide, int ownOther)
{
    return std::max(1, rounded(side * ownOther / std::max(ownSide, 1)));
}

} // namespace

ShownSize shownSize(const TemplateImage& image, const StyleDeclarations& style, int ownWidth, int ownHeight)
{
    const Side width = sideOf(image, style, "width");
    const Side height = sideOf(image, style, "height");
    ShownSize shown{ownWidth, ownHeight, width.percent};
    if (width.pixels && height.pixels) {
        shown.width = rounded(*width.pixels);
        shown.height = rounded(*height.pixels);
    } else if (width.pixels) {
        shown.width = rounded(*width.pixels);
        shown.height = proportional(*width.pixels, ownWidth, ownHeight);
    } else if (height.pixels) {
        shown.height = rounded(*height.pixels);
        shown.width = proportional(*height.pixels, ownHeight, ownWidth);
    }
    const auto maxWidth = propertyValue(style, "max-width");
    const std::optional<Length> cap = maxWidth ? cssLength(*maxWidth) : std::nullopt;
    if (cap && !cap->percent && cap->value < shown.width) {
        shown.width = rounded(cap->value);
        if (!height.pixels)
            shown.height = proportional(cap->value, ownWidth, ownHeight);
    }
    return shown;
}

std::optional<ShownSize> statedSize(const TemplateImage& image, const StyleDeclarations& style)
{
    const Side width = sideOf(image, style, "width");
    const Side height = sideOf(image, style, "height");
    if (!width.pixels || !height.pixels)
        return std::nullopt;
    return ShownSize{rounded(*width.pixels), rounded(*height.pixels), width.percent};
}

} // namespace corvalen::convert
