#pragma once

#include <functional>

class QWidget;

namespace corvalen::app {

// Runs work to its end on a thread of its own while this thread's event loop
// goes on, so the windows stay painted; indicator shows once the work has
// taken a quarter of a second and hides at the end. An exception from work is
// thrown again here.
void runOffThread(const std::function<void()>& work, QWidget& indicator);

} // namespace corvalen::app
