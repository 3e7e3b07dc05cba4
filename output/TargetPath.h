#pragma once

#include <filesystem>
#include <optional>

namespace corvalen {

// What a target path finally names, its symlinks followed.
struct ResolvedTarget {
    // The path with every symlink of its last part followed; a dangling
    // symlink leads to the missing file it names, which is then created.
    std::filesystem::path path;
    // Set when the path names one of this process's own open descriptors
    // (/dev/stdout, /dev/fd/N, /proc/self/fd/N): writing goes into that
    // descriptor, never through a new open of the file behind it, which
    // would truncate a file the shell opened for appending.
    std::optional<int> descriptor;
};

ResolvedTarget resolveTarget(const std::filesystem::path& path);

} // namespace corvalen
