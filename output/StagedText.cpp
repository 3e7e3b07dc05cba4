/*
 * Stages a long text in a locked, owner-only file in a given folder, falling back to a nameless
 * file, and hands it to the target through moveFileReplacing. The flock held on the named file is
 * what separates a live staged text from a stale one. removeStaleStagedTexts deletes only files
 * with the staged name whose lock it can take.
 */
#include "output/StagedText.h"

#include <cerrno>
#include <filesystem>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "output/AnonymousFile.h"
#include "output/FileOutput.h"
#include "output/TemporaryFiles.h"

namespace corvalen {

namespace {

namespace fs = std::filesystem;

// TemporaryFile names its files "." + this + "." + eight letters or digits.
constexpr std::string_view stagedName = "corvalen-table";
constexpr std::size_t randomLength = 8;

// Accepts exactly '.' + stagedName + '.' + eight ASCII letters or digits, 24 characters in all.
// Any other entry in the folder is never removed.
bool isStagedName(std::string_view name)
{
    const std::size_t prefix = stagedName.size() + 2;
    if (name.size() != prefix + randomLength || name[0] != '.' || name.substr(1, stagedName.size()) != stagedName ||
        name[prefix - 1] != '.')
        return false;
    for (const char c : name.substr(prefix))
        if (!(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

// Each missing folder on the way is made owner-only; existing ones stay as they are.
void makeFolders(const fs::path& folder)
{
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        // A failure other than EEXIST stops the walk. The open in openFolder then fails, and the
        // text falls back to a nameless file.
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return;
    }
}

Descriptor openFolder(const std::string& folder)
{
    if (folder.empty())
        return Descriptor();
    makeFolders(folder);
    return Descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::unique_ptr<TemporaryFile> lockedFileIn(const Descriptor& folder)
{
    if (!folder.valid())
        return nullptr;
    auto file = std::make_unique<TemporaryFile>(folder.get(), stagedName, 0600);
    // A file that cannot be created, or locked at once, yields null, which sends the constructor
    // to the nameless fallback.
    if (!file->created() || ::flock(file->fd(), LOCK_EX | LOCK_NB) != 0)
        return nullptr;
    return file;
}

} // namespace

// The declaration order of the members is what makes this work: folder_ is opened before file_ is
// created in it, and sink_ is built last, on whichever descriptor exists.
StagedText::StagedText(const std::string& folder)
    : folder_(openFolder(folder)),
      file_(lockedFileIn(folder_)),
      nameless_(file_ ? Descriptor() : anonymousFile()),
      sink_(file_ ? file_->fd() : nameless_.get())
{
}

StagedText::~StagedText() = default;

bool StagedText::inFolder() const { return file_ != nullptr; }

void StagedText::finish() { sink_.flush(); }

void StagedText::saveAs(const std::string& path)
{
    finish();
    if (!inFolder()) {
        // The nameless file has no name to rename, so its bytes are copied and the result is not
        // needed.
        moveFileReplacing(path, NamedFile{nameless_.get()});
        return;
    }
    // Only a successful rename marks the file kept, so it is not removed as the target. After a
    // copy it is removed when this object ends.
    if (moveFileReplacing(path, NamedFile{file_->fd(), folder_.get(), file_->name()}))
        file_->kept();
}

void removeStaleStagedTexts(const std::string& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (!isStagedName(entry->d_name))
            continue;
        // A living StagedText holds its lock until its file is gone.
        const Descriptor file(::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (file.valid() && ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(listing);
}

} // namespace corvalen
