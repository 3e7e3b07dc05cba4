#pragma once

namespace corvalen::app {

// Thrown from a step's progress report once the user has cancelled the
// step: it unwinds the work there, and the run ends quietly. No error: it
// carries no message, and no report shows.
struct StepCancelled {};

} // namespace corvalen::app
