#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "picture/Raster.h"

namespace corvalen {

// What a transparent pixel counts as: the page showing through (no colour),
// or the colour the classic layout draws for it.
enum class TransparentPixels { showThePage, drawnAsClassic };

// How many different colours the picture holds, as a table of the layout draws them.
std::size_t countColours(const Raster& picture, TransparentPixels transparent = TransparentPixels::showThePage);

// Reduces a picture to a few colours: median cut picks the palette, a few
// k-means passes refine it, and every pixel takes its nearest palette colour.
// There is no dithering: it would break the runs of equal pixels that keep
// the table small. A picture that already has no more colours than asked
// (and at most exactColourLimit) comes back unchanged. The same picture and
// count always give the same result. Transparent pixels stay as they are
// and count as no colour.
//
// A picture of more than exactColourLimit colours is clustered by its
// colours gathered into 32 levels per channel (the mean of each such cube),
// which keeps every reduction cheap however many colours there are; each
// pixel then takes the palette colour nearest its cube's mean.
class ColourQuantiser {
public:
    static constexpr std::size_t exactColourLimit = 4096;

    // Counts the picture's colours once, for every reduction after. The
    // picture must outlive the quantiser.
    explicit ColourQuantiser(const Raster& picture);

    // Colours each weighted by the pixels it stands for (the rectangles of
    // a partition, say), without a picture: only recolouring() serves.
    explicit ColourQuantiser(std::vector<std::pair<Colour, double>> weightedColours);

    // The picture with at most maxColours colours (1 or more).
    Raster reduce(int maxColours) const;
    // The same into reduced, whose pixels are reused when it already has
    // the picture's size.
    void reduceInto(int maxColours, Raster& reduced) const;

    // What reduce does to each colour: the nearest of at most maxColours
    // palette colours; a transparent pixel stays as it is.
    class Recolouring {
    public:
        Colour operator()(Colour pixel) const;

    private:
        friend class ColourQuantiser;
        Recolouring(const ColourQuantiser& quantiser, std::vector<Colour> paletteOfSwatch)
            : quantiser_(&quantiser), paletteOfSwatch_(std::move(paletteOfSwatch))
        {
        }
        const ColourQuantiser* quantiser_;
        std::vector<Colour> paletteOfSwatch_;
    };
    Recolouring recolouring(int maxColours) const;

    // The picture's number of colours when it is at most exactColourLimit
    // (each then clustered as itself); nothing for a picture of more.
    std::optional<std::size_t> exactColourCount() const
    {
        return exact_ ? std::optional<std::size_t>(swatches_.size()) : std::nullopt;
    }

    struct Swatch {
        double channels[3]; // red, green, blue
        double weight;      // the number of pixels it stands for
    };

private:
    Colour paletteColourFor(Colour pixel, const std::vector<Colour>& paletteOfSwatch) const;

    void addExactColours(const std::vector<std::pair<Colour, double>>& colours);
    void addCubes(const std::vector<std::array<double, 4>>& cubes);

    const Raster* picture_ = nullptr;
    bool exact_ = false;
    std::vector<Swatch> swatches_;
    std::vector<Colour> exactColours_;       // sorted, one per swatch, when exact_
    std::vector<std::int32_t> swatchOfCube_; // cube index to swatch, -1 when empty, when not exact_
};

} // namespace corvalen
