#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvalen {

// The whole file, opened read-only and closed on every path. Fails with
// "Cannot open file %s" when it cannot be opened, "Stream read error" when
// reading fails, "Out of memory" when it does not fit.
std::vector<std::uint8_t> readFileBytes(const std::string& path);

} // namespace corvalen
