#include "FileOutput.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Descriptor.h"
#include "Error.h"
#include "Messages.h"
#include "TargetPath.h"
#include "TemporaryFiles.h"

namespace corvalen {

namespace {

namespace fs = std::filesystem;

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw Error(messages::streamWriteError);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

class BufferedDescriptorSink final : public ByteSink {
public:
    BufferedDescriptorSink(int fd, bool startWriteback) : fd_(fd), startWriteback_(startWriteback)
    {
        buffer_.reserve(capacity);
    }

    void write(std::string_view bytes) override
    {
        if (buffer_.size() + bytes.size() > capacity) {
            flush();
            if (bytes.size() >= capacity) {
                writeOut(bytes);
                return;
            }
        }
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    }

    void flush()
    {
        writeOut({buffer_.data(), buffer_.size()});
        buffer_.clear();
    }

private:
    void writeOut(std::string_view bytes)
    {
        writeAll(fd_, bytes);
        written_ += bytes.size();
        if (startWriteback_ && written_ - handedToDisk_ >= writebackStep) {
            // Only a start: the disk writes while the text is still being
            // made, so the closing fsync waits for the last piece alone.
            ::sync_file_range(fd_, static_cast<off_t>(handedToDisk_), static_cast<off_t>(written_ - handedToDisk_),
                              SYNC_FILE_RANGE_WRITE);
            handedToDisk_ = written_;
        }
    }

    static constexpr std::size_t capacity = 1 << 20;
    static constexpr std::size_t writebackStep = 8 << 20;

    int fd_;
    bool startWriteback_;
    std::vector<char> buffer_;
    std::size_t written_ = 0;
    std::size_t handedToDisk_ = 0;
};

// startWriteback: the file is synced once written, so its pages may go to
// disk as they come.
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

// A nameless file outside the target's folder, gone with its descriptor:
// where the text waits when it cannot wait beside its target.
Descriptor anonymousFile()
{
    std::error_code ignored;
    const fs::path folder = fs::temp_directory_path(ignored);
    Descriptor fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!fd.valid())
        fd = Descriptor(::memfd_create("corvalen-output", MFD_CLOEXEC));
    if (!fd.valid())
        throw Error(messages::streamWriteError);
    return fd;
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
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw Error(messages::streamWriteError);
        for (ssize_t put = 0; put < got;) {
            const ssize_t written = ::pwrite(to, buffer.data() + put, static_cast<std::size_t>(got - put), done + put);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                throw Error(messages::streamWriteError);
            put += written;
        }
        done += got;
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

private:
    void writeBeside(TemporaryFile& temporary, const std::function<void(ByteSink&)>& produce)
    {
        if (exists_)
            takeOverAttributes(temporary.fd(), old_);
        produceInto(temporary.fd(), produce, true);
        if (::fsync(temporary.fd()) != 0)
            throw Error(messages::streamWriteError);
        if (::renameat(folder_.get(), temporary.name(), folder_.get(), name_.c_str()) == 0)
            return temporary.kept();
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

void writeFileReplacing(const std::string& path, const std::function<void(ByteSink&)>& produce)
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
    FileReplacement(path, target.path).write(produce);
}

bool replacesOnlyWhenWhole(const std::string& path) { return routeTo(resolveTarget(path)) == Route::replacement; }

} // namespace corvalen
