#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "Error.h"
#include "FileOutput.h"

namespace corvalen {
namespace {

namespace fs = std::filesystem;

class FileOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("corvalen-out-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void writeText(const std::string& path, std::string_view text)
    {
        writeFileReplacing(path, [&](ByteSink& sink) { sink.write(text); });
    }
    std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }

    fs::path dir_;
};

TEST_F(FileOutput, CreatesAndReplacesWithoutLeavingTemporaries)
{
    const fs::path target = dir_ / "a.html";
    writeText(target, "first");
    writeText(target, "second, longer");
    EXPECT_EQ(contents(target), "second, longer");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(FileOutput, FailedProductionLeavesTheOldFileAndNothingElse)
{
    const fs::path target = dir_ / "keep.html";
    writeText(target, "precious");
    EXPECT_THROW(writeFileReplacing(target, [](ByteSink& sink) {
        sink.write("half");
        throw Error("Stream write error");
    }), Error);
    EXPECT_EQ(contents(target), "precious");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(FileOutput, FailedProductionOfANewFileLeavesNoFile)
{
    EXPECT_THROW(writeFileReplacing(dir_ / "new.html", [](ByteSink&) { throw Error("Stream write error"); }), Error);
    EXPECT_EQ(entries(), 0u);
}

TEST_F(FileOutput, UnwritableTargetFailsWithCannotCreate)
{
    const std::string missingFolder = (dir_ / "missing" / "a.html").string();
    try {
        writeText(missingFolder, "x");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file " + missingFolder);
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
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FileOutput, WritesLargeTextsWhole)
{
    const std::string big(3 << 20, 'x');
    writeText(dir_ / "big.html", big);
    EXPECT_EQ(contents(dir_ / "big.html"), big);
}

} // namespace
} // namespace corvalen
