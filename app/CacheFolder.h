#pragma once

#include <string>

namespace corvalen::app {

// The user's cache folder for this program, where a converted text waits for
// its save; empty where the desktop names none.
std::string cacheFolder();

} // namespace corvalen::app
