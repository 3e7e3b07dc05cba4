#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ByteWriter.h"
#include "Error.h"
#include "Raster.h"

namespace corvalen::test {

// The message a decoder fails with on the file, or "decoded".
inline std::string failureOf(Raster (*decode)(std::span<const std::uint8_t>), const Bytes& file)
{
    try {
        decode(file);
    } catch (const Error& error) {
        return error.what();
    }
    return "decoded";
}

} // namespace corvalen::test
