#pragma once

namespace corvalen::app {

// Start-up settings shared by the program and its tests: the application title,
// the program icon and the font substitutes for the window's font names.
void prepareApplication();

} // namespace corvalen::app
