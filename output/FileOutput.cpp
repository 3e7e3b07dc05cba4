#include "output/FileOutput.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Descriptor.h"
#include "common/DescriptorTransfer.h"
#include "common/Error.h"
#include "common/Messages.h"
#include "output/AnonymousFile.h"
#include "output/DescriptorSink.h"
#include "output/TargetPath.h"
#include "output/TemporaryFiles.h"

namespace corvalen {

namespace {

namespace fs = std::filesystem;

// startWriteback: see BufferedDescriptorSink.
void produceInto(int fd, const std::function<void(ByteSink&)>& produce, bool startWriteback = false)
{
    BufferedDescriptorSink sink(fd, startWriteback);
    produce(sink);
    sink.flush();
}

void writeStraight(const std::string& shownPath, const fs::path& target, const std::function<void(ByteSink&)>& produce)
{
    Descriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd.valid())
        throw messages::cannotCreateFile(shownPath);
    produceInto(fd.get(), produce);
    if (!fd.close())
        throw Error(messages::streamWriteError);
}

// The finished text in `from` becomes the content of `to`, same inode. The
// space is claimed first, so a full disk fails before the old text is touched.
void copyInPlace(int from, int to)
{
    struct stat finished {};
    if (::fstat(from, &finished) != 0)
        throw Error(messages::streamWriteError);
    const off_t size = finished.st_size;
    if (size > 0 && ::fallocate(to, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        throw Error(messages::streamWriteError);
    std::vector<char> buffer(1 << 20);
    for (off_t done = 0; done < size;) {
        const Transfer got = readFullyAt(from, buffer.data(), buffer.size(), done);
        if (got.moved > 0 && !writeFullyAt(to, buffer.data(), got.moved, done))
            throw Error(messages::streamWriteError);
        // A file shorter than its size said is as much a failure as a read error.
        if (got.failed || got.moved == 0)
            throw Error(messages::streamWriteError);
        done += static_cast<off_t>(got.moved);
    }
    if (::ftruncate(to, size) != 0 || ::fsync(to) != 0)
        throw Error(messages::streamWriteError);
}

// The replaced file's owner, group and permissions, as far as the process
// may give them. Owner before mode: a change of owner clears set-id bits.
void takeOverAttributes(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither is allowed: the file stays the writer's, as a new one would.
    }
    ::fchmod(fd, old.st_mode & 07777);
}

// A rename is on disk only once the folder holding the new entry is: without
// this a power cut may bring the old file back. The rename itself is done,
// so a folder that cannot be synced (one the process may not read) does not
// fail the write.
void syncFolder(int folder)
{
    const Descriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.valid())
        ::fsync(readable.get());
}

bool folderRefusesNewFiles(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// A rename over the target may be refused where writing to it is allowed:
// another user's file in a sticky folder.
bool renameRefused(int error) { return error == EACCES || error == EPERM || error == EBUSY; }

class FileReplacement {
public:
    FileReplacement(const std::string& shownPath, const fs::path& target) : shownPath_(shownPath)
    {
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        name_ = target.filename().string();
        folder_ = Descriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder_.valid() || name_.empty())
            throw messages::cannotCreateFile(shownPath_);
        exists_ = ::fstatat(folder_.get(), name_.c_str(), &old_, 0) == 0;
        if (exists_) {
            // Writable as a plain create-or-truncate would need; opening does
            // not change it.
            target_ = Descriptor(::openat(folder_.get(), name_.c_str(), O_WRONLY | O_CLOEXEC));
            if (!target_.valid())
                throw messages::cannotCreateFile(shownPath_);
        }
    }

    void write(const std::function<void(ByteSink&)>& produce)
    {
        // Several names for one file: a rename would give only this one the
        // new text.
        const bool hardLinked = exists_ && old_.st_nlink > 1;
        if (!hardLinked) {
            TemporaryFile beside(folder_.get(), name_);
            if (beside.created())
                return writeBeside(beside, produce);
            if (!exists_ || !folderRefusesNewFiles(beside.error()))
                throw messages::cannotCreateFile(shownPath_);
        }
        Descriptor staged = anonymousFile();
        produceInto(staged.get(), produce);
        copyInPlace(staged.get(), target_.get());
    }

    // Renames the finished file onto the target, where that keeps everything
    // a written file would get: the target is a regular file with one name
    // or missing, its folder takes new files, and the file lies on the same
    // file system. It takes the replaced file's owner, group and permissions,
    // or for a new target those a file newly created there gets. False, with
    // nothing renamed, where that cannot be done.
    bool renameOnto(const NamedFile& finished)
    {
        if (exists_ && old_.st_nlink > 1)
            return false;
        // Shows what a new file in the folder gets, and that the folder takes one.
        TemporaryFile beside(folder_.get(), name_);
        struct stat fresh {};
        struct stat source {};
        if (!beside.created() || ::fstat(beside.fd(), &fresh) != 0 || ::fstat(finished.fd, &source) != 0 ||
            source.st_dev != fresh.st_dev)
            return false;
        takeOverAttributes(finished.fd, exists_ ? old_ : fresh);
        // The file was made when the picture was converted; it is saved now.
        if (::futimens(finished.fd, nullptr) != 0 || ::fsync(finished.fd) != 0)
            throw Error(messages::streamWriteError);
        if (::renameat(finished.folder, finished.name, folder_.get(), name_.c_str()) != 0)
            return false;
        syncFolder(folder_.get());
        return true;
    }

private:
    void writeBeside(TemporaryFile& temporary, const std::function<void(ByteSink&)>& produce)
    {
        if (exists_)
            takeOverAttributes(temporary.fd(), old_);
        produceInto(temporary.fd(), produce, true);
        if (::fsync(temporary.fd()) != 0)
            throw Error(messages::streamWriteError);
        if (::renameat(folder_.get(), temporary.name(), folder_.get(), name_.c_str()) == 0) {
            temporary.kept();
            return syncFolder(folder_.get());
        }
        if (!exists_ || !renameRefused(errno))
            throw Error(messages::streamWriteError);
        copyInPlace(temporary.fd(), target_.get());
    }

    std::string shownPath_;
    std::string name_;
    Descriptor folder_;
    Descriptor target_;
    bool exists_ = false;
    struct stat old_ {};
};

// How a target is written: into a descriptor of this process, straight into
// the file, or replaced by a finished file.
enum class Route { descriptor, straight, replacement };

Route routeTo(const ResolvedTarget& target)
{
    if (target.descriptor)
        return Route::descriptor;
    struct stat existing {};
    if (::stat(target.path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return Route::straight;
    return Route::replacement;
}

} // namespace

void writeToDescriptor(int fd, const std::function<void(ByteSink&)>& produce) { produceInto(fd, produce); }

namespace {

// Writes as writeFileReplacing does; a regular or missing target is first
// offered to tryFirst, which may give it its content some other way.
void replaceFile(const std::string& path, const std::function<void(ByteSink&)>& produce,
                 const std::function<bool(FileReplacement&)>& tryFirst)
{
    const ResolvedTarget target = resolveTarget(path);
    switch (routeTo(target)) {
    case Route::descriptor:
        return writeToDescriptor(*target.descriptor, produce);
    case Route::straight:
        return writeStraight(path, target.path, produce);
    case Route::replacement:
        break;
    }
    FileReplacement replacement(path, target.path);
    if (!tryFirst || !tryFirst(replacement))
        replacement.write(produce);
}

} // namespace

void writeFileReplacing(const std::string& path, const std::function<void(ByteSink&)>& produce)
{
    replaceFile(path, produce, nullptr);
}

bool moveFileReplacing(const std::string& path, const NamedFile& finished)
{
    bool renamed = false;
    replaceFile(
        path, [&](ByteSink& sink) { copyFileInto(finished.fd, sink); },
        [&](FileReplacement& replacement) {
            renamed = finished.name != nullptr && replacement.renameOnto(finished);
            return renamed;
        });
    return renamed;
}

bool replacesOnlyWhenWhole(const std::string& path) { return routeTo(resolveTarget(path)) == Route::replacement; }

} // namespace corvalen
