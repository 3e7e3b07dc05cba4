#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace corvalen::convert {

// One way to write a picture: the bytes its tables take in the mail and the
// squared error they leave, summed over the picture's pixels as shown (so
// that a large picture counts by its area).
struct FitPoint {
    std::uint64_t bytes = 0;
    double squaredError = 0;
};

// Chooses one point of each picture's curve so that their bytes fit in
// `bytes` and the error left over all the mail's picture pixels is least:
// bytes go where they remove most error per byte (equal slope on each
// curve's lower convex hull), then what is left over buys the best further
// step any picture can still afford. The index of each picture's point;
// nothing when even the cheapest points do not fit. Ties go to the earlier
// picture, so the answer never depends on timing.
std::optional<std::vector<std::size_t>> shareBudget(const std::vector<std::vector<FitPoint>>& curves,
                                                    std::uint64_t bytes);

// The same budget cut in equal shares, each picture taking its closest point
// within its share: what equal slope is measured against.
std::optional<std::vector<std::size_t>> shareEqually(const std::vector<std::vector<FitPoint>>& curves,
                                                     std::uint64_t bytes);

// The squared error of a picture of `pixels` pixels from its closeness (peak
// signal-to-noise, dB); none for an identical one.
double squaredErrorOf(double closeness, double pixels);

// The closeness over all the pixels of pictures that leave this error in total.
double closenessOf(double squaredError, double pixels);

} // namespace corvalen::convert
