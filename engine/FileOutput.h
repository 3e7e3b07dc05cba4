#pragma once

#include <functional>
#include <string>

#include "ByteSink.h"

namespace corvalen {

// Writes a file so that nothing is ever lost: the bytes go to a temporary file
// beside the target, which replaces the target only once complete. A failed
// write leaves an existing target as it was. A symlink is followed; the old
// file's permissions are kept; a target that is not a regular file (a device,
// a pipe) is written directly.
// Fails with "Cannot create file %s" when the target cannot be opened for
// writing, and "Stream write error" when the bytes cannot all be stored.
// produce() writes the content; an exception from it aborts the write.
void writeFileReplacing(const std::string& path, const std::function<void(ByteSink&)>& produce);

// Writes to an already open descriptor (standard output) through a buffer.
void writeToDescriptor(int fd, const std::function<void(ByteSink&)>& produce);

} // namespace corvalen
