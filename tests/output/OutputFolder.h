#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/support/ScratchFolder.h"

namespace corvalen {

// A fresh scratch folder per test, removed afterwards, and what the output
// tests read back from it.
class OutputFolder : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::permissions(dir_, std::filesystem::perms(0755)); }
    // A test may take the folder's write permission away; the scratch folder
    // removes it afterwards.
    void TearDown() override { std::filesystem::permissions(dir_, std::filesystem::perms(0755)); }

    static std::string contents(const std::filesystem::path& path) { return test::readFile(path); }
    // The folder's entries (the scratch folder's by default), sorted.
    std::vector<std::string> names(const std::filesystem::path& folder = {}) const
    {
        return test::namesIn(folder.empty() ? dir_ : folder);
    }
    static struct stat statOf(const std::filesystem::path& path)
    {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info;
    }

    test::ScratchFolder scratch_{"corvalen-out"};
    std::filesystem::path dir_ = scratch_.path();
};

} // namespace corvalen
