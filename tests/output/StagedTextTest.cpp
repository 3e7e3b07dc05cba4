#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include <fcntl.h>

#include "FolderSyncs.h"
#include "OutputFolder.h"
#include "common/Error.h"
#include "output/FileOutput.h"
#include "output/StagedText.h"

namespace corvalen {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::SizeIs;

class StagedTextTest : public OutputFolder {
protected:
    fs::path cache() const { return dir_ / "cache" / "corvalen"; }

    // Several megabytes, so that the text passes the sink's buffer many times.
    static std::string longText()
    {
        std::string text;
        for (int row = 0; text.size() < (3 << 20); ++row)
            text += "<tr><td bgcolor=#" + std::to_string(100000 + row) + "></td></tr>\r\n";
        return text;
    }

    // The one staged file in the cache folder.
    fs::path stagedFile() const
    {
        const std::vector<std::string> files = names(cache());
        EXPECT_THAT(files, SizeIs(1));
        return cache() / (files.empty() ? std::string() : files.front());
    }
};

TEST_F(StagedTextTest, WaitsInAnOwnerOnlyFileOfItsOwnUntilItEnds)
{
    {
        StagedText text(cache().string());
        EXPECT_TRUE(text.inFolder());
        text.sink().write("<table>\r\n");
        const fs::path file = stagedFile();
        EXPECT_THAT(file.filename().string(), MatchesRegex("\\.corvalen-table\\.[A-Za-z0-9]{8}"));
        EXPECT_EQ(statOf(file).st_mode & 07777, 0600u);
        EXPECT_EQ(statOf(cache()).st_mode & 07777, 0700u);
    }
    EXPECT_THAT(names(cache()), IsEmpty());
}

struct RenameCase {
    const char* name;
    bool targetExists;
};

class StagedTextRename : public StagedTextTest, public ::testing::WithParamInterface<RenameCase> {};

// On the target's file system the file itself becomes the target: no copy,
// with the permissions a written file would have had and the time of the
// save, and on disk with the folder synced after the rename.
TEST_P(StagedTextRename, IsRenamedOntoTheTarget)
{
    const fs::path target = dir_ / "page.html";
    const fs::path written = dir_ / "written.html";
    writeFileReplacing(written.string(), [](ByteSink& sink) { sink.write("x"); });
    if (GetParam().targetExists) {
        std::ofstream(target) << "an older, longer text";
        ::chmod(target.c_str(), 0640);
    }
    const std::string text = longText();
    StagedText staged(cache().string());
    staged.sink().write(text);
    const ino_t inode = statOf(stagedFile()).st_ino;
    // Converted an hour before it is saved.
    const struct timespec converted[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, stagedFile().c_str(), converted, 0), 0);
    const time_t saved = ::time(nullptr);

    std::vector<std::string> seen;
    {
        const FolderSyncs syncs(dir_, target);
        staged.saveAs(target.string());
        seen = syncs.seen();
    }

    EXPECT_EQ(contents(target), text);
    ASSERT_THAT(seen, SizeIs(1)) << "folder syncs";
    EXPECT_TRUE(seen.front() == text) << "the folder was synced before the rename";
    EXPECT_GE(statOf(target).st_mtim.tv_sec, saved);
    EXPECT_EQ(statOf(target).st_ino, inode);
    EXPECT_EQ(statOf(target).st_mode & 07777, GetParam().targetExists ? 0640u : statOf(written).st_mode & 07777);
    EXPECT_THAT(names(cache()), IsEmpty());
    EXPECT_THAT(names(), ElementsAre("cache", "page.html", "written.html"));
}

INSTANTIATE_TEST_SUITE_P(Targets, StagedTextRename,
                         ::testing::Values(RenameCase{"new", false}, RenameCase{"existing", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file with two names cannot be renamed over: it is written in place, and
// the staged file goes when the text ends.
TEST_F(StagedTextTest, IsCopiedWhereARenameWouldSplitAFile)
{
    const fs::path target = dir_ / "one.html";
    std::ofstream(target) << "old";
    fs::create_hard_link(target, dir_ / "two.html");
    const ino_t inode = statOf(target).st_ino;
    {
        StagedText staged(cache().string());
        staged.sink().write("new text");
        staged.saveAs(target.string());
        EXPECT_THAT(names(cache()), SizeIs(1));
    }
    EXPECT_EQ(contents(dir_ / "two.html"), "new text");
    EXPECT_EQ(statOf(target).st_ino, inode);
    EXPECT_THAT(names(cache()), IsEmpty());
}

// Another file system cannot take the file by a rename: the text is copied
// through a temporary file beside the target, and the staged file goes when
// the text ends.
TEST_F(StagedTextTest, IsCopiedAcrossFileSystems)
{
    const fs::path memory = fs::path("/dev/shm") / ("corvalen-staged-" + std::to_string(::getpid()));
    struct stat shm {};
    if (::stat("/dev/shm", &shm) != 0 || shm.st_dev == statOf(dir_).st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const fs::path target = dir_ / "page.html";
    {
        StagedText staged(memory.string());
        EXPECT_TRUE(staged.inFolder());
        staged.sink().write(longText());
        staged.saveAs(target.string());
        EXPECT_THAT(names(memory), SizeIs(1));
    }
    EXPECT_THAT(names(memory), IsEmpty());
    fs::remove_all(memory);
    EXPECT_EQ(contents(target), longText());
    EXPECT_THAT(names(), ElementsAre("page.html"));
}

TEST_F(StagedTextTest, FailedSaveKeepsNothing)
{
    {
        StagedText staged(cache().string());
        staged.sink().write("text");
        EXPECT_THROW(staged.saveAs((dir_ / "missing" / "page.html").string()), Error);
    }
    EXPECT_THAT(names(cache()), IsEmpty());
    EXPECT_THAT(names(), ElementsAre("cache"));
}

// A cache folder that cannot be made or named: the text waits nameless and
// is saved all the same.
TEST_F(StagedTextTest, WaitsElsewhereWhenTheFolderTakesNoFile)
{
    std::ofstream(dir_ / "taken") << "a file where the folder would be";
    for (const fs::path& folder : {dir_ / "taken" / "corvalen", fs::path()}) {
        const fs::path target = dir_ / "page.html";
        {
            StagedText staged(folder.string());
            EXPECT_FALSE(staged.inFolder());
            staged.sink().write(longText());
            staged.saveAs(target.string());
        }
        EXPECT_EQ(contents(target), longText());
        EXPECT_THAT(names(), ElementsAre("page.html", "taken"));
        fs::remove(target);
    }
}

// Only staged files that nobody holds go: a living text's file and every
// other file stay.
TEST_F(StagedTextTest, StaleFilesAreRemovedAndOnlyThose)
{
    StagedText living(cache().string());
    const std::string livingName = stagedFile().filename().string();
    const std::vector<std::string> others = {".corvalen-table.short", "corvalen-table.AbCd1234", ".page.html.AbCd1234",
                                             ".corvalen-table.AbCd12345", "notes.txt"};
    for (const std::string& name : others)
        std::ofstream(cache() / name) << "kept";
    std::ofstream(cache() / ".corvalen-table.Stale123") << "left by a crash";
    std::ofstream(cache() / ".corvalen-table.stale456") << "left by a crash";

    removeStaleStagedTexts(cache().string());

    std::vector<std::string> expected = others;
    expected.push_back(livingName);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(cache()), expected);
    removeStaleStagedTexts((dir_ / "missing").string());
}

} // namespace
} // namespace corvalen
