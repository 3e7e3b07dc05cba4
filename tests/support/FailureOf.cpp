/*
 * Runs an attempt and turns a thrown corvalen Error into its message text; any other exception
 * reaches the caller.
 */
#include "FailureOf.h"

#include "common/Error.h"

namespace corvalen::test {

std::string failureOf(const std::function<void()>& attempt)
{
    try {
        attempt();
    } catch (const Error& error) {
        return error.what();
    }
    return noFailure;
}

std::string failureOf(const std::function<Raster(std::span<const std::uint8_t>)>& decode, const Bytes& file)
{
    // The decoder's Raster is discarded; only whether it throws, and with what message, matters.
    return failureOf([&] { decode(file); });
}

} // namespace corvalen::test
