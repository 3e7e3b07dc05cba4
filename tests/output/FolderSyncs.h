#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace corvalen {

// Watches the fsync calls of this test program (it defines fsync, ahead of
// the C library's): while it lives, each sync of `folder` notes what `file`
// then holds ("(none)" when missing), and fails with failWith where that is
// not 0. Other syncs pass through untouched.
class FolderSyncs {
public:
    FolderSyncs(const std::filesystem::path& folder, const std::filesystem::path& file, int failWith = 0);
    FolderSyncs(const FolderSyncs&) = delete;
    FolderSyncs& operator=(const FolderSyncs&) = delete;
    ~FolderSyncs();

    std::vector<std::string> seen() const;

    // Called by the fsync of this program: the errno to fail with, or 0.
    int onSync(int fd);

private:
    std::filesystem::path file_;
    dev_t device_;
    ino_t inode_;
    int failWith_;
    mutable std::mutex mutex_;
    std::vector<std::string> seen_;
};

} // namespace corvalen
