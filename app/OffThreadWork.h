#pragma once

#include <functional>

namespace corvalen::app {

// Runs work to its end on a thread of its own while this thread's event loop
// goes on, so the windows stay painted. Once the work has taken a quarter of
// a second, showLong(true) is called, and showLong(false) at the end if it
// was. An exception from work is thrown again here.
void runOffThread(const std::function<void()>& work, const std::function<void(bool)>& showLong);

} // namespace corvalen::app
