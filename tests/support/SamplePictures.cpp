/*
 * Generates deterministic sample rasters for tests, so a picture of a given size is identical in
 * every run. Each maker either uses its own fixed-seed generator or draws from plain geometry.
 * Local helpers fill clipped rectangles and draw anti-aliased discs by blending into what is
 * already there. The public makers combine these into runs, blocks, bands, stripes, logos, a
 * screenshot, pixel art and an icon, and flatSamplePictures names several of them for
 * parameterised cases. enlarged scales any raster by repeating pixels.
 */
#include "SamplePictures.h"
#include "SyntheticPictures.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace corvalen::test {

namespace {

// Clears the top byte, leaving only the three colour channels.
Colour randomColour(std::mt19937& random) { return random() & 0x00FFFFFFu; }

void fill(Raster& raster, int left, int top, int width, int height, Colour colour)
{
    // The rectangle is clipped to the raster, so parts outside are cut off, and a width or height
    // of 0 or less draws nothing.
    for (int y = std::max(0, top); y < std::min(raster.height(), top + height); ++y)
        for (int x = std::max(0, left); x < std::min(raster.width(), left + width); ++x)
            raster.setPixel(x, y, colour);
}

// A shift of 0, 8 or 16 picks red, green or blue.
unsigned channel(Colour colour, int shift) { return colour >> shift & 0xFFu; }

// The colour a fraction (0 to 1) of the way from ground to ink.
Colour blend(Colour ground, Colour ink, double amount)
{
    const auto mix = [&](int shift) {
        // Rounded per channel: halfway from 0 to 255 gives lround(127.5) = 128, and an amount of 1
        // gives the ink exactly.
        return static_cast<unsigned>(std::lround(channel(ground, shift) + (static_cast<double>(channel(ink, shift)) - channel(ground, shift)) * amount));
    };
    return rgb(mix(0), mix(8), mix(16));
}

// Ink over the pixel by how much of it lies inside the disc (4 x 4 samples).
void antiAliasedDisc(Raster& raster, double centreX, double centreY, double radius, Colour ink)
{
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at quarter-pixel centres, offsets 0.125 to 0.875, so a pixel
                    // lying wholly inside counts all 16 samples.
                    const double dx = x + (sx + 0.5) / 4 - centreX, dy = y + (sy + 0.5) / 4 - centreY;
                    inside += dx * dx + dy * dy < radius * radius;
                }
            // Pixels with no sample inside are left untouched, so earlier drawing stays outside
            // the disc.
            if (inside > 0)
                raster.setPixel(x, y, blend(raster.pixel(x, y), ink, inside / 16.0));
        }
}

} // namespace

Raster longRunsPicture(int width, int height)
{
    std::mt19937 random(11);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width;) {
            // Each row is made of runs 1 to 120 pixels long, each one random colour; the last run
            // is cut at the row end, so no run crosses into the next row.
            const int length = 1 + static_cast<int>(random() % 120);
            const Colour colour = randomColour(random);
            for (int i = 0; i < length && x < width; ++i)
                raster.setPixel(x++, y, colour);
        }
    return raster;
}

Raster tallBlocksPicture(int width, int height)
{
    std::mt19937 random(12);
    Raster raster(width, height);
    for (int y = 0; y < height;) {
        // Bands are 1 to 60 rows tall, cut to the rows left, and each is split into blocks 1 to 15
        // pixels wide of one colour.
        const int block = std::min(height - y, 1 + static_cast<int>(random() % 60));
        for (int x = 0; x < width;) {
            const int length = std::min(width - x, 1 + static_cast<int>(random() % 15));
            fill(raster, x, y, length, block, randomColour(random));
            x += length;
        }
        y += block;
    }
    return raster;
}

Raster wideBandsPicture(int width, int height)
{
    std::mt19937 random(13);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        // Rows come in groups of four: rows 0 to 3 are one colour across, rows 4 to 7 have about
        // one pixel in five replaced by a random colour, and so on; random() % 5 is drawn only for
        // the second kind.
        const bool fullWidth = (y / 4) % 2 == 0;
        const Colour band = randomColour(random);
        for (int x = 0; x < width; ++x)
            raster.setPixel(x, y, fullWidth || random() % 5 != 0 ? band : randomColour(random));
    }
    return raster;
}

Raster flatLogoPicture(int side)
{
    Raster raster(side, side, rgb(255, 255, 255));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int dx = x - side / 2, dy = y - side / 2;
            // A centred disc, tested in integers: with side 1000 the test is dx*dx + dy*dy <
            // 111111. Below three quarters of the way down, a bar runs from side/8 to 7/8 across;
            // the disc wins where both apply.
            if (dx * dx + dy * dy < side * side / 9)
                raster.setPixel(x, y, rgb(200, 30, 40));
            else if (y > side * 3 / 4 && x > side / 8 && x < side * 7 / 8)
                raster.setPixel(x, y, rgb(20, 40, 120));
        }
    return raster;
}

Raster photoPicture(int width, int height) { return photoLikePicture(width, height, 14, {37, 23, 51, 3}); }

Raster screenshotPicture(int width, int height)
{
    std::mt19937 random(15);
    const Colour face = rgb(240, 240, 240), ink = rgb(20, 20, 20), title = rgb(0, 84, 166);
    Raster raster(width, height, face);
    // fill clips, so on small rasters these shapes are only cut, never drawn outside.
    fill(raster, 0, 0, width, 22, title);
    fill(raster, width - 20, 4, 14, 14, rgb(232, 17, 35));
    fill(raster, 8, 30, width - 16, height - 70, rgb(255, 255, 255));
    // Lines of text: glyphs 6 pixels wide, strokes with grey edges.
    for (int line = 0; 36 + line * 14 + 10 < height - 40; ++line) {
        const int top = 36 + line * 14;
        int x = 14;
        // Each line ends at a random point from 14 to width - 27; the max(1, ...) keeps the
        // modulus nonzero on narrow rasters.
        const int lineEnd = 14 + static_cast<int>(random() % static_cast<unsigned>(std::max(1, width - 40)));
        while (x + 6 < lineEnd) {
            if (random() % 6 == 0) {
                x += 4; // a space
                continue;
            }
            for (int stroke = 0; stroke < 3; ++stroke) {
                const int sx = x + static_cast<int>(random() % 5), sy = top + static_cast<int>(random() % 6);
                const int length = 2 + static_cast<int>(random() % 5);
                const bool vertical = random() % 2 == 0;
                for (int i = 0; i < length; ++i) {
                    // Horizontal strokes wrap with i % 5, so they stay within 5 pixels of sx.
                    const int px = vertical ? sx : sx + i % 5, py = vertical ? sy + i : sy;
                    raster.setPixel(px, py, ink);
                    // The grey goes right of the ink only where the page is still white, so no
                    // stroke is overwritten by another stroke's edge.
                    if (px + 1 < width && raster.pixel(px + 1, py) == rgb(255, 255, 255))
                        raster.setPixel(px + 1, py, rgb(150, 150, 150));
                }
            }
            x += 7;
        }
    }
    // Two buttons at the bottom.
    for (int button = 0; button < 2; ++button) {
        // Buttons start 180 pixels from the right edge, 86 apart, each 80 x 24 with a one-pixel
        // darker border; fill clips them on rasters narrower than 180.
        const int left = width - 180 + button * 86;
        fill(raster, left, height - 32, 80, 24, rgb(173, 173, 173));
        fill(raster, left + 1, height - 31, 78, 22, rgb(225, 225, 225));
    }
    return raster;
}

Raster pixelArtPicture(int sprite, int scale)
{
    std::mt19937 random(16);
    std::vector<Colour> palette;
    // The palette is drawn before anything else, so its colours do not depend on the sprite size;
    // palette[0] is the ground.
    for (int i = 0; i < 16; ++i)
        palette.push_back(randomColour(random));
    Raster raster(sprite * scale, sprite * scale, palette[0]);
    for (int y = 0; y < sprite; ++y)
        for (int x = 0; x < (sprite + 1) / 2; ++x) {
            // Symmetric, mostly ground near the edges, as sprites are.
            const int edge = std::min({x, y, sprite - 1 - y});
            // edge is the distance to the left, top or bottom border, capped at 3, so border cells
            // are always ground and cells three or more in get a colour 3 times in 4. Only the
            // left half is drawn, including the middle column for odd sizes, and each cell is
            // mirrored to the right.
            const Colour colour = random() % 4 < static_cast<unsigned>(std::min(edge, 3)) ? palette[1 + random() % 15] : palette[0];
            fill(raster, x * scale, y * scale, scale, scale, colour);
            fill(raster, (sprite - 1 - x) * scale, y * scale, scale, scale, colour);
        }
    return raster;
}

Raster antiAliasedLogoPicture(int side)
{
    Raster raster(side, side, rgb(255, 255, 255));
    // Drawn in order, each over the last: a blue disc, a white disc inside it that leaves a ring,
    // a small yellow disc overlapping the ring, then a dark bar near the bottom.
    antiAliasedDisc(raster, side * 0.5, side * 0.45, side * 0.36, rgb(0, 120, 215));
    antiAliasedDisc(raster, side * 0.5, side * 0.45, side * 0.22, rgb(255, 255, 255));
    antiAliasedDisc(raster, side * 0.62, side * 0.35, side * 0.1, rgb(255, 185, 0));
    fill(raster, side / 8, side * 7 / 8, side * 3 / 4, side / 16, rgb(40, 40, 40));
    return raster;
}

Raster iconPicture()
{
    Raster raster(32, 32, rgb(192, 192, 192));
    // The teal square inside leaves a navy frame one pixel wide on a grey ground.
    fill(raster, 2, 2, 28, 28, rgb(0, 0, 128));
    fill(raster, 3, 3, 26, 26, rgb(0, 128, 128));
    antiAliasedDisc(raster, 16, 16, 9, rgb(255, 255, 0));
    antiAliasedDisc(raster, 13, 13, 3, rgb(255, 255, 255));
    return raster;
}

Raster stripesPicture(int width, int height)
{
    std::mt19937 random(17);
    Raster raster(width, height);
    for (int y = 0; y < height;) {
        const int stripe = 1 + static_cast<int>(random() % 40);
        // The last stripe may run past the bottom; fill clips it.
        fill(raster, 0, y, width, stripe, randomColour(random));
        y += stripe;
    }
    return raster;
}

std::vector<SamplePicture> flatSamplePictures()
{
    // Each raster is made only when its lambda is called, so listing the cases costs nothing.
    return {
        {"screenshot 400 x 240", [] { return screenshotPicture(400, 240); }},
        {"flat logo 1000 x 1000", [] { return flatLogoPicture(1000); }},
        {"anti-aliased logo 240 x 240", [] { return antiAliasedLogoPicture(240); }},
        {"pixel art 16 x 16 at 8", [] { return pixelArtPicture(16, 8); }},
        {"icon 32 x 32", [] { return iconPicture(); }},
    };
}

Raster enlarged(const Raster& picture, int scale)
{
    // Each result pixel takes the source pixel at (x / scale, y / scale), so scale 3 repeats every
    // pixel in a 3 x 3 block; scale must be positive.
    Raster result(picture.width() * scale, picture.height() * scale);
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            result.setPixel(x, y, picture.pixel(x / scale, y / scale));
    return result;
}

} // namespace corvalen::test
