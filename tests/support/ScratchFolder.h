#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvalen::test {

// A file's bytes, empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Writes the file whole; throws when it cannot.
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// The names of the folder's entries, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

// A fresh empty folder of its own under the system's temporary folder,
// removed with everything in it at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "corvalen-test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The names in the folder, sorted.
    std::vector<std::string> names() const { return namesIn(path_); }

private:
    std::filesystem::path path_;
};

} // namespace corvalen::test
