#pragma once

#include <ostream>

#include "cli/CommandLine.h"

namespace corvalen::cli {

// Makes the mail of --mail TEMPLATE and writes it whole or not at all, never
// over the template or a picture it shows. Tells on err the <img> left
// alone and why, and with --report a line per picture and the mail's total.
// The exit status: 0 when the mail was written, 1 when not.
int runMail(const Settings& settings, std::ostream& err);

} // namespace corvalen::cli
