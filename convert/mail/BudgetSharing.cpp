#include "convert/mail/BudgetSharing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvalen::convert {

namespace {

constexpr double peakSquared = 255.0 * 255.0;

// The cheapest point of a curve; of equal bytes, the closest.
std::size_t cheapest(const std::vector<FitPoint>& curve)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < curve.size(); ++i)
        if (curve[i].bytes < curve[best].bytes ||
            (curve[i].bytes == curve[best].bytes && curve[i].squaredError < curve[best].squaredError))
            best = i;
    return best;
}

// The next step up from a point: the one that removes most error per extra
// byte, within `spare` bytes.
struct Step {
    std::size_t picture = 0;
    std::size_t point = 0;
    double slope = 0;
};

std::optional<Step> bestStep(const std::vector<std::vector<FitPoint>>& curves, const std::vector<std::size_t>& chosen,
                             std::uint64_t spare)
{
    std::optional<Step> best;
    for (std::size_t p = 0; p < curves.size(); ++p) {
        const FitPoint& at = curves[p][chosen[p]];
        for (std::size_t i = 0; i < curves[p].size(); ++i) {
            const FitPoint& next = curves[p][i];
            if (next.squaredError >= at.squaredError)
                continue;
            const std::uint64_t extra = next.bytes > at.bytes ? next.bytes - at.bytes : 0;
            if (extra > spare)
                continue;
            const double slope = (at.squaredError - next.squaredError) / static_cast<double>(std::max<std::uint64_t>(extra, 1));
            if (!best || slope > best->slope)
                best = Step{p, i, slope};
        }
    }
    return best;
}

} // namespace

std::optional<std::vector<std::size_t>> shareBudget(const std::vector<std::vector<FitPoint>>& curves,
                                                    std::uint64_t bytes)
{
    std::vector<std::size_t> chosen;
    std::uint64_t used = 0;
    for (const std::vector<FitPoint>& curve : curves) {
        chosen.push_back(cheapest(curve));
        used += curve[chosen.back()].bytes;
    }
    if (used > bytes)
        return std::nullopt;
    // Each step is the steepest one affordable from where every picture is:
    // on convex curves this walks their hulls at equal slope; past the
    // hulls it spends what is left where it still buys most.
    while (const std::optional<Step> step = bestStep(curves, chosen, bytes - used)) {
        used = used - curves[step->picture][chosen[step->picture]].bytes + curves[step->picture][step->point].bytes;
        chosen[step->picture] = step->point;
    }
    return chosen;
}

std::optional<std::vector<std::size_t>> shareEqually(const std::vector<std::vector<FitPoint>>& curves,
                                                     std::uint64_t bytes)
{
    std::vector<std::size_t> chosen;
    const std::uint64_t share = curves.empty() ? 0 : bytes / curves.size();
    for (std::size_t p = 0; p < curves.size(); ++p) {
        std::optional<std::size_t> best;
        for (std::size_t i = 0; i < curves[p].size(); ++i)
            if (curves[p][i].bytes <= share && (!best || curves[p][i].squaredError < curves[p][*best].squaredError))
                best = i;
        if (!best)
            return std::nullopt;
        chosen.push_back(*best);
    }
    return chosen;
}

double squaredErrorOf(double closeness, double pixels)
{
    if (std::isinf(closeness))
        return 0;
    return pixels * peakSquared / std::pow(10.0, closeness / 10);
}

double closenessOf(double squaredError, double pixels)
{
    if (squaredError <= 0)
        return std::numeric_limits<double>::infinity();
    return 10 * std::log10(peakSquared * pixels / squaredError);
}

} // namespace corvalen::convert
