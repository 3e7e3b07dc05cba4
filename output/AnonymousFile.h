#pragma once

#include "common/Descriptor.h"

namespace corvalen {

// A nameless file in the system's temporary folder, or in memory where that
// folder takes none, gone with its descriptor: where a text waits when it
// cannot wait under a name. Fails with "Stream write error".
Descriptor anonymousFile();

} // namespace corvalen
