#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FolderSyncs.h"
#include "OutputFolder.h"
#include "common/Error.h"
#include "common/Messages.h"
#include "output/FileOutput.h"
#include "output/TemporaryFiles.h"

namespace corvalen {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class FileOutput : public OutputFolder {
protected:
    static void writeText(const std::string& path, std::string_view text)
    {
        writeFileReplacing(path, [&](ByteSink& sink) { sink.write(text); });
    }
};

TEST_F(FileOutput, CreatesAndReplacesWithoutLeavingTemporaries)
{
    const fs::path target = dir_ / "a.html";
    writeText(target, "first");
    writeText(target, "second, longer");
    EXPECT_EQ(contents(target), "second, longer");
    EXPECT_THAT(names(), ElementsAre("a.html"));
}

// Until the text is complete the target is as it was: missing, or old.
TEST_F(FileOutput, TargetIsUntouchedUntilTheTextIsComplete)
{
    writeText(dir_ / "old.html", "old");
    for (const char* name : {"new.html", "old.html"}) {
        const bool existed = fs::exists(dir_ / name);
        writeFileReplacing(dir_ / name, [&](ByteSink& sink) {
            sink.write("text");
            EXPECT_EQ(fs::exists(dir_ / name), existed) << name;
            if (existed) {
                EXPECT_EQ(contents(dir_ / name), "old");
            }
        });
        EXPECT_EQ(contents(dir_ / name), "text");
    }
}

TEST_F(FileOutput, FailedProductionLeavesTheOldFileOrNoneAndNothingElse)
{
    writeText(dir_ / "keep.html", "precious");
    for (const char* name : {"keep.html", "new.html"}) {
        EXPECT_THROW(writeFileReplacing(dir_ / name, [](ByteSink& sink) {
            sink.write("half");
            throw Error(messages::streamWriteError);
        }), Error);
    }
    EXPECT_EQ(contents(dir_ / "keep.html"), "precious");
    EXPECT_THAT(names(), ElementsAre("keep.html"));
}

TEST_F(FileOutput, UnwritableTargetFailsWithCannotCreate)
{
    const std::string missingFolder = (dir_ / "missing" / "a.html").string();
    try {
        writeText(missingFolder, "x");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file " + missingFolder);
        EXPECT_EQ(error.kind(), ErrorKind::cannotCreate);
    }
    fs::create_directory(dir_ / "folder.html");
    EXPECT_THROW(writeText((dir_ / "folder.html").string(), "x"), Error);
}

TEST_F(FileOutput, FollowsSymlinksAndKeepsPermissions)
{
    const fs::path real = dir_ / "real.html";
    writeText(real, "old");
    ::chmod(real.c_str(), 0640);
    fs::create_symlink("real.html", dir_ / "link.html");
    writeText(dir_ / "link.html", "new");
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.html"));
    EXPECT_EQ(contents(real), "new");
    EXPECT_EQ(statOf(real).st_mode & 07777, 0640u);
}

// The rename is on disk once the folder is: it is synced after the rename,
// and a folder that fails to sync does not fail the write, which is done.
TEST_F(FileOutput, SyncsTheFolderAfterTheRename)
{
    const fs::path target = dir_ / "a.html";
    writeText(target, "old");
    for (const int failure : {0, EIO}) {
        const std::string text = "synced, failing with " + std::to_string(failure);
        std::vector<std::string> seen;
        {
            const FolderSyncs syncs(dir_, target, failure);
            EXPECT_NO_THROW(writeText(target, text));
            seen = syncs.seen();
        }
        EXPECT_THAT(seen, ElementsAre(text));
        EXPECT_EQ(contents(target), text);
        EXPECT_THAT(names(), ElementsAre("a.html"));
    }
}

TEST_F(FileOutput, WritesLargeTextsWhole)
{
    const std::string big(3 << 20, 'x');
    writeText(dir_ / "big.html", big);
    EXPECT_EQ(contents(dir_ / "big.html"), big);
}

// Names up to the file system's 255 bytes: the temporary name must not grow
// with them.
TEST_F(FileOutput, NamesUpToTheLongestAllowedAreWritten)
{
    for (std::size_t length = 248; length <= 255; ++length) {
        const std::string name = std::string(length - 5, 'n') + ".html";
        writeText(dir_ / name, "long " + std::to_string(length));
        writeText(dir_ / name, "again " + std::to_string(length));
        EXPECT_EQ(contents(dir_ / name), "again " + std::to_string(length));
        fs::remove(dir_ / name);
        EXPECT_THAT(names(), ElementsAre()) << length;
    }
}

// Writer A fails after writer B has finished the same target: B's file stays.
TEST_F(FileOutput, AFailingWriterRemovesOnlyItsOwnTemporaryFile)
{
    const fs::path target = dir_ / "shared.html";
    std::promise<void> aStarted;
    std::promise<void> bFinished;
    std::thread a([&] {
        EXPECT_THROW(writeFileReplacing(target, [&](ByteSink& sink) {
            sink.write("from A");
            aStarted.set_value();
            bFinished.get_future().wait();
            throw Error(messages::streamWriteError);
        }), Error);
    });
    aStarted.get_future().wait();
    writeText(target, "from B");
    bFinished.set_value();
    a.join();
    EXPECT_EQ(contents(target), "from B");
    EXPECT_THAT(names(), ElementsAre("shared.html"));
}

// The kernel applies the umask to every new file; nobody sets it, so writers
// on several threads cannot see each other's.
TEST_F(FileOutput, NewFilesTakeTheUmaskWhileManyThreadsWrite)
{
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        const mode_t before = ::umask(mask);
        std::vector<std::thread> writers;
        for (int t = 0; t < 8; ++t)
            writers.emplace_back([&, t] {
                for (int i = 0; i < 25; ++i)
                    writeText(dir_ / (std::to_string(t) + "-" + std::to_string(i) + ".html"), "x");
            });
        for (std::thread& writer : writers)
            writer.join();
        EXPECT_EQ(::umask(before), mask);
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_EQ(statOf(entry.path()).st_mode & 0777, 0666u & ~mask) << entry.path();
        EXPECT_EQ(names().size(), 200u);
        for (const auto& entry : fs::directory_iterator(dir_))
            fs::remove(entry.path());
    }
}

// A file with several names is written in place: every name sees the new
// text, and it stays one file.
TEST_F(FileOutput, HardLinkedFileIsWrittenInPlace)
{
    writeText(dir_ / "one.html", "old text, long");
    fs::create_hard_link(dir_ / "one.html", dir_ / "two.html");
    const ino_t inode = statOf(dir_ / "one.html").st_ino;
    writeText(dir_ / "one.html", "new");
    EXPECT_EQ(contents(dir_ / "two.html"), "new");
    EXPECT_EQ(statOf(dir_ / "one.html").st_ino, inode);
    EXPECT_EQ(statOf(dir_ / "one.html").st_nlink, 2u);
    EXPECT_THAT(names(), ElementsAre("one.html", "two.html"));
}

// Runs body in a child process as a user without privileges (nobody when
// the test runs as root, whom no permission stops); the test fails unless
// the body returns true.
void expectAsUnprivilegedUser(const std::function<bool()>& body)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// The folder allows no new file, so no temporary can stand beside the
// target; the file itself is writable and gets the new text in place.
TEST_F(FileOutput, WritableFileInAReadOnlyFolderIsWrittenInPlace)
{
    const fs::path target = dir_ / "page.html";
    writeText(target, "old text, long");
    ::chmod(target.c_str(), 0666);
    const ino_t inode = statOf(target).st_ino;
    ::chmod(dir_.c_str(), 0555);
    expectAsUnprivilegedUser([&] {
        try {
            writeText(target, "new");
        } catch (const Error&) {
            return false;
        }
        return true;
    });
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(statOf(target).st_ino, inode);
    // A new file still cannot be made there.
    expectAsUnprivilegedUser([&] {
        try {
            writeText(dir_ / "new.html", "x");
        } catch (const Error& error) {
            return error.kind() == ErrorKind::cannotCreate;
        }
        return false;
    });
    EXPECT_THAT(names(), ElementsAre("page.html"));
}

TEST_F(FileOutput, ReplacedFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const fs::path target = dir_ / "theirs.html";
    writeText(target, "old");
    ASSERT_EQ(::chown(target.c_str(), 4321, 8765), 0);
    ::chmod(target.c_str(), 0604);
    writeText(target, "new");
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(statOf(target).st_uid, 4321u);
    EXPECT_EQ(statOf(target).st_gid, 8765u);
    EXPECT_EQ(statOf(target).st_mode & 07777, 0604u);
}

// A path that names one of the process's descriptors is written through that
// descriptor: a file opened for appending is appended to, a pipe is fed.
TEST_F(FileOutput, DescriptorPathsAreWrittenThroughTheDescriptor)
{
    for (const char* form : {"/proc/self/fd/%d", "/dev/fd/%d", "/proc/thread-self/fd/%d"}) {
        const fs::path log = dir_ / "all.html";
        writeText(log, "before\n");
        const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(appending, 0);
        char path[64];
        std::snprintf(path, sizeof path, form, appending);
        writeText(path, "added\n");
        ::close(appending);
        EXPECT_EQ(contents(log), "before\nadded\n") << form;

        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        std::snprintf(path, sizeof path, form, pipeEnds[1]);
        writeText(path, "through the pipe");
        ::close(pipeEnds[1]);
        char got[64] = {};
        EXPECT_EQ(::read(pipeEnds[0], got, sizeof got - 1), 16) << form;
        ::close(pipeEnds[0]);
        EXPECT_STREQ(got, "through the pipe") << form;
        EXPECT_THAT(names(), ElementsAre("all.html")) << form;
    }
}

class FileOutputSignal : public FileOutput, public ::testing::WithParamInterface<int> {};

// Ended by a signal half way through: no temporary file is left, the old
// file is whole, and the process ends by that signal as it would have.
TEST_P(FileOutputSignal, RemovesTheTemporaryFileAndEndsByTheSignal)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const int signal = GetParam();
    writeText(dir_ / "old.html", "old");
    for (const char* name : {"old.html", "new.html"}) {
        EXPECT_EXIT(writeFileReplacing(dir_ / name,
                                       [&](ByteSink& sink) {
                                           sink.write(std::string(3 << 20, 'x'));
                                           ::raise(signal);
                                       }),
                    ::testing::KilledBySignal(signal), "");
        EXPECT_THAT(names(), ElementsAre("old.html")) << name;
        EXPECT_EQ(contents(dir_ / "old.html"), "old");
    }
}

INSTANTIATE_TEST_SUITE_P(FileOutput, FileOutputSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(TemporaryFile, NameIsBoundedAndHidden)
{
    const int folder = ::open(fs::temp_directory_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    std::string kept;
    {
        const TemporaryFile file(folder, std::string(255, 'n'));
        ASSERT_TRUE(file.created());
        kept = file.name();
        EXPECT_LE(kept.size(), maxTemporaryNameLength);
        EXPECT_EQ(kept.front(), '.');
        EXPECT_EQ(::faccessat(folder, kept.c_str(), F_OK, 0), 0);
    }
    EXPECT_NE(::faccessat(folder, kept.c_str(), F_OK, 0), 0);
    ::close(folder);
}

} // namespace
} // namespace corvalen
