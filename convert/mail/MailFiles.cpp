/*
 * Looks up the bytes a template's picture names. FilesInMemory finds the path in its map;
 * FilesInFolder joins a relative path onto its folder and reads it from disk.
 */
#include "convert/mail/MailFiles.h"

#include <filesystem>

#include "input/FileBytes.h"

namespace corvalen::convert {

std::optional<std::vector<std::uint8_t>> FilesInMemory::read(const std::string& path) const
{
    const auto found = files_.find(path);
    if (found == files_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::vector<std::uint8_t>> FilesInFolder::read(const std::string& path) const
{
    namespace fs = std::filesystem;
    const fs::path named(path);
    const fs::path full = named.is_absolute() ? named : fs::path(folder_) / named;
    std::error_code error;
    // With an error_code, exists does not throw, and a path it cannot check counts as absent.
    if (!fs::exists(full, error))
        return std::nullopt;
    return readPictureFile(full.string());
}

} // namespace corvalen::convert
