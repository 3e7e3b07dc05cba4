#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvalen::convert {

// The files a template's pictures name, by the path written in the template
// (relative to its folder, '/' between folders) or, for a file: URL, the
// absolute path it holds.
class MailFiles {
public:
    virtual ~MailFiles() = default;
    // The file's bytes; nothing when there is no such file. Throws Error
    // when it is there but cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> read(const std::string& path) const = 0;
};

// Files handed over in memory (the package's and the page's).
class FilesInMemory final : public MailFiles {
public:
    explicit FilesInMemory(std::map<std::string, std::vector<std::uint8_t>> files) : files_(std::move(files)) {}
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) const override;

private:
    std::map<std::string, std::vector<std::uint8_t>> files_;
};

} // namespace corvalen::convert

namespace corvalen::convert {

// Files read from disk: a relative path from the template's folder, an
// absolute one as it is.
class FilesInFolder final : public MailFiles {
public:
    explicit FilesInFolder(std::string folder) : folder_(std::move(folder)) {}
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) const override;

private:
    std::string folder_;
};

} // namespace corvalen::convert
