#pragma once

#include <cstddef>
#include <string_view>

#include <sys/types.h>

#include "common/Descriptor.h"

namespace corvalen {

// A file under a fresh hidden name of bounded length in a folder, created so
// that the kernel applies the umask (to mode 0666 unless told otherwise). Until it is kept
// (renamed away) it is removed when this object ends, and also when the
// process is ended by SIGINT, SIGTERM or SIGHUP: the handler unlinks every
// temporary file still listed, then lets the signal end the process as it
// would have. Signals the process ignores or handles itself are left alone.
class TemporaryFile {
public:
    // Creates the file in the folder open as folderFd, named after
    // targetName. folderFd must stay open while this object lives.
    TemporaryFile(int folderFd, std::string_view targetName, mode_t mode = 0666);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    bool created() const { return file_.valid(); }
    int error() const { return error_; } // errno of a failed creation
    int fd() const { return file_.get(); }
    const char* name() const;

    // The file now has another name (it was renamed over its target): it is
    // no longer this object's to remove.
    void kept();

private:
    int folder_;
    int slot_ = -1;
    Descriptor file_;
    int error_ = 0;
};

// The longest name a temporary file gets, whatever its target's name.
inline constexpr std::size_t maxTemporaryNameLength = 40;

} // namespace corvalen
