#pragma once

#include <ostream>

namespace corvalen::cli {

// The converter's whole run over its command line: every picture converted,
// messages and usage errors on err, --help and --version on out (the HTML goes
// to its target, "-" being standard output itself). Returns the exit status:
// 0 when every picture was converted, 1 when any failed, 2 for bad usage.
int runConverter(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace corvalen::cli
