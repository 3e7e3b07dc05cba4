#include "FolderSyncs.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvalen {

namespace {

std::atomic<FolderSyncs*> watcher{nullptr};

} // namespace

FolderSyncs::FolderSyncs(const std::filesystem::path& folder, const std::filesystem::path& file, int failWith)
    : file_(file), failWith_(failWith)
{
    struct stat info {};
    ::stat(folder.c_str(), &info);
    device_ = info.st_dev;
    inode_ = info.st_ino;
    watcher.store(this);
}

FolderSyncs::~FolderSyncs()
{
    watcher.store(nullptr);
}

std::vector<std::string> FolderSyncs::seen() const
{
    const std::lock_guard lock(mutex_);
    return seen_;
}

int FolderSyncs::onSync(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_dev != device_ || info.st_ino != inode_)
        return 0;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::lock_guard lock(mutex_);
    seen_.push_back(in ? text.str() : "(none)");
    return failWith_;
}

} // namespace corvalen

extern "C" int fsync(int fd)
{
    if (corvalen::FolderSyncs* const syncs = corvalen::watcher.load()) {
        if (const int error = syncs->onSync(fd)) {
            errno = error;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
