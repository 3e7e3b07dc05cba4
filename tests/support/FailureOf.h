#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "ByteWriter.h"
#include "picture/Raster.h"

namespace corvalen::test {

// What failureOf gives when nothing failed.
inline const std::string noFailure = "no failure";

// The message of the corvalen::Error that attempt throws, or noFailure.
std::string failureOf(const std::function<void()>& attempt);

// The message a decoder fails with on the file, or noFailure.
std::string failureOf(const std::function<Raster(std::span<const std::uint8_t>)>& decode, const Bytes& file);

} // namespace corvalen::test
