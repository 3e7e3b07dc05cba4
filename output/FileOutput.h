#pragma once

#include <functional>
#include <string>

#include "picture/ByteSink.h"

namespace corvalen {

// Writes a file so that nothing is ever lost. produce() writes the content;
// an exception from it aborts the write.
//
// A regular file or a missing name: the bytes go to a temporary file beside
// the target (a hidden name of bounded length), which replaces the target by
// rename only once complete and on disk; the folder is synced after the
// rename, so that the new name survives a power cut. The target is never created or
// touched before that. A replaced file keeps its permissions and, where the
// process may set them, its owner and group. Where a rename cannot serve (the
// folder is read-only, or the file has several hard links that a rename
// would split) the whole text is first completed elsewhere, then written over
// the file in place. On any failure, and on SIGINT, SIGTERM or SIGHUP, the
// writer removes its own temporary file and nothing else.
//
// Anything else (a device, a pipe, a socket, /dev/stdout, /proc/self/fd/N) is
// written straight; a descriptor of this process that the path names is
// written through as it stands, so a file the shell opened for appending is
// appended to.
//
// Symlinks are followed. The umask is only ever read by the kernel.
// Fails with "Cannot create file %s" when the target cannot be written, and
// "Stream write error" when the bytes cannot all be stored.
void writeFileReplacing(const std::string& path, const std::function<void(ByteSink&)>& produce);

// Whether writeFileReplacing(path) would take the replacing route, where a
// failure part-way leaves the target as it was; not for what is written
// straight.
bool replacesOnlyWhenWhole(const std::string& path);

// A finished file: its descriptor and, where it has one, its name (a name in
// the folder open as folder).
struct NamedFile {
    int fd = -1;
    int folder = -1;
    const char* name = nullptr;
};

// Gives the target the content of the finished file, as writeFileReplacing
// would write it. Where the file can simply be renamed onto the target (same
// file system, a regular target with one name or none, a folder that takes
// new files) it is, taking the owner, group and permissions the written file
// would have had and the time of the save as its modification time: true
// then, and the file's own name is gone. Otherwise its
// bytes are copied, it keeps its name, and false is returned.
bool moveFileReplacing(const std::string& path, const NamedFile& finished);

// Writes to an already open descriptor (standard output) through a buffer.
void writeToDescriptor(int fd, const std::function<void(ByteSink&)>& produce);

} // namespace corvalen
