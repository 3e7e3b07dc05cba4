/*
 * Opens a nameless read-write file, trying an O_TMPFILE file in the temporary folder first, then a
 * memfd. Throws "Stream write error" when neither opens.
 */
#include "output/AnonymousFile.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/mman.h>

#include "common/Error.h"
#include "common/Messages.h"

namespace corvalen {

Descriptor anonymousFile()
{
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ignored);
    Descriptor fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!fd.valid())
        fd = Descriptor(::memfd_create("corvalen-output", MFD_CLOEXEC));
    if (!fd.valid())
        throw Error(messages::streamWriteError);
    return fd;
}

} // namespace corvalen
