/*
 * Writes the bytes a callback produces, through a one-megabyte buffer, to a descriptor or a file.
 * For a regular or missing file, writeFileReplacing follows symlinks and probes that the target
 * opens for writing. It then writes a hidden mkstemp file beside the target, syncs and closes it,
 * and renames it over the target. On failure it removes the temporary, and the target too if the
 * probe created it. Targets that are not regular files are truncated and written in place, and
 * every failed write or close throws Error.
 */
#include "FileOutput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Error.h"
#include "Messages.h"

namespace corvalen {

namespace {

namespace fs = std::filesystem;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closing can report a delayed write failure, so it is checked.
    bool close()
    {
        // Cleared before closing, so that the destructor's reset never closes the same number a
        // second time, even after a failed close.
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }
    void reset() { close(); }

private:
    int fd_;
};

class BufferedDescriptorSink final : public ByteSink {
public:
    explicit BufferedDescriptorSink(int fd) : fd_(fd) { buffer_.reserve(capacity); }

    void write(std::string_view bytes) override
    {
        if (buffer_.size() + bytes.size() > capacity) {
            flush();
            // The buffer is empty after the flush, so a piece at least as large as the buffer goes
            // straight to the descriptor rather than being copied.
            if (bytes.size() >= capacity) {
                writeAll(bytes);
                return;
            }
        }
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    }

    void flush()
    {
        writeAll({buffer_.data(), buffer_.size()});
        buffer_.clear();
    }

private:
    static constexpr std::size_t capacity = 1 << 20;

    void writeAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            // A write that stores nothing also counts as a failure; otherwise the loop would never
            // end.
            if (written <= 0)
                throw Error(messages::streamWriteError);
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    int fd_;
    std::vector<char> buffer_;
};

void produceInto(int fd, const std::function<void(ByteSink&)>& produce)
{
    BufferedDescriptorSink sink(fd);
    produce(sink);
    sink.flush();
}

// The file a path finally names, following symlinks (also dangling ones,
// whose target is then created).
fs::path resolveSymlinks(fs::path path)
{
    // After at most 40 hops the last path reached is returned, so a symlink loop cannot spin
    // forever.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return path;
        fs::path target = fs::read_symlink(path, error);
        if (error)
            return path;
        // A relative target is read from the link's own directory.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

void writeDirectly(const std::string& shownPath, const fs::path& target, const std::function<void(ByteSink&)>& produce)
{
    // There is no O_CREAT here, because the target exists and is a device, pipe or the like,
    // written as it is.
    Descriptor fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (!fd.valid())
        throw Error(messages::cannotCreateFile(shownPath));
    produceInto(fd.get(), produce);
    if (!fd.close())
        throw Error(messages::streamWriteError);
}

} // namespace

void writeToDescriptor(int fd, const std::function<void(ByteSink&)>& produce) { produceInto(fd, produce); }

void writeFileReplacing(const std::string& path, const std::function<void(ByteSink&)>& produce)
{
    const fs::path target = resolveSymlinks(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return writeDirectly(path, target, produce);

    // The target must be writable before any work is done, as a plain
    // create-or-truncate would tell; the probe never truncates.
    {
        Descriptor probe(::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
        if (!probe.valid())
            throw Error(messages::cannotCreateFile(path));
    }
    std::string hiddenName = ".";
    hiddenName += target.filename().string();
    hiddenName += ".XXXXXX";
    std::string temporary = (target.parent_path() / hiddenName).string();
    Descriptor fd(::mkstemp(temporary.data()));
    auto discard = [&] {
        fd.reset();
        ::unlink(temporary.c_str());
        // A target that the probe created did not exist before, so it is removed again.
        if (!exists)
            ::unlink(target.c_str());
    };
    if (!fd.valid()) {
        if (!exists)
            ::unlink(target.c_str());
        throw Error(messages::cannotCreateFile(path));
    }
    try {
        if (exists) {
            ::fchmod(fd.get(), existing.st_mode & 07777);
        } else {
            // umask can only be read by setting it, so the old mask goes back at once; the
            // temporary then gets the mode a plain create would give.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd.get(), 0666 & ~mask);
        }
        produceInto(fd.get(), produce);
        // The file is synced and closed before the rename, so the target is only ever replaced by
        // bytes that were all stored.
        if (::fsync(fd.get()) != 0 || !fd.close())
            throw Error(messages::streamWriteError);
    } catch (...) {
        discard();
        throw;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        discard();
        throw Error(messages::streamWriteError);
    }
}

} // namespace corvalen
