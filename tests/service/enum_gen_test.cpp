// The event enum generator on golden files: both modes, a second run that
// changes nothing, and failures that leave the files as they were.
#include "enum_gen/enum_gen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace pellaro::enumgen;

namespace {

// Fixture folder, set by the build.
const fs::path kFixtures = PELLARO_ENUM_GEN_FIXTURES;

// Binary, so line endings are compared exactly. A file that cannot be opened reads as an empty
// string.
std::string read(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class EnumGenTest : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so parallel runs and tests never
    // share one. remove_all clears anything left from an earlier run.
    void SetUp() override
    {
        dir_ = fs::temp_directory_path()
            / ("enum_gen_" + std::to_string(::getpid()) + "_"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A fixture copied into the test's own folder.
    std::string copy(const std::string &fixture, const std::string &as)
    {
        // copy_file fails if the target exists, so each name can be copied only once per test.
        fs::copy_file(kFixtures / fixture, dir_ / as);
        return (dir_ / as).string();
    }
    // Nothing but the named files is left in the folder (no temporary file).
    void expectOnly(std::initializer_list<std::string> names)
    {
        size_t count = 0;
        for (const auto &entry : fs::directory_iterator(dir_)) {
            ++count;
            EXPECT_NE(std::find(names.begin(), names.end(), entry.path().filename().string()), names.end())
                << entry.path();
        }
        EXPECT_EQ(count, names.size());
    }

    fs::path dir_;
};

TEST_F(EnumGenTest, RenumbersGapsAndDuplicatesFrom9999AndASecondRunChangesNothing)
{
    const auto def = copy("list.def", "biz_def");
    // nullopt means success. Running it twice shows that renumbering an already renumbered list
    // changes nothing.
    ASSERT_EQ(constResetSort(def), std::nullopt);
    EXPECT_EQ(read(def), read(kFixtures / "list.renumbered"));
    ASSERT_EQ(constResetSort(def), std::nullopt);
    EXPECT_EQ(read(def), read(kFixtures / "list.renumbered"));
    expectOnly({ "biz_def" });
}

TEST_F(EnumGenTest, WritesTheClassAfterTheMarkerAndASecondRunChangesNothing)
{
    // header.in holds the marker the class is written after.
    const auto def = copy("list.renumbered", "biz_def");
    const auto header = copy("header.in", "biz_ev.h");
    ASSERT_EQ(copyConst(def, header), std::nullopt);
    EXPECT_EQ(read(header), read(kFixtures / "header.expected"));
    ASSERT_EQ(copyConst(def, header), std::nullopt);
    EXPECT_EQ(read(header), read(kFixtures / "header.expected"));
    expectOnly({ "biz_def", "biz_ev.h" });
}

TEST_F(EnumGenTest, ANewListReplacesTheClassInsertedBefore)
{
    const auto def = copy("list.renumbered", "biz_def");
    const auto header = copy("header.in", "biz_ev.h");
    // A one-entry list, so any of its class left behind would show in the comparison.
    write(dir_ / "other_def", "const (\n\tCB_EV_ONLY = 9999\n)\n");
    ASSERT_EQ(copyConst((dir_ / "other_def").string(), header), std::nullopt);
    // The second run must replace the first class, not add a second one, so the header matches the
    // single-run result.
    ASSERT_EQ(copyConst(def, header), std::nullopt);
    EXPECT_EQ(read(header), read(kFixtures / "header.expected"));
}

TEST_F(EnumGenTest, TheSixtySixthEntryTakes10064WhateverItsWrittenValue)
{
    // Every entry's written value is ignored: numbering starts at 9999 and counts up, so E0 =
    // 9999, E64 = 10063 and LAST = 10064.
    std::string list = "const (\n";
    for (int i = 0; i < 65; ++i)
        list += "\tCB_EV_E" + std::to_string(i) + " = 1\n";
    list += "\tCB_EV_LAST = 5 // the last one\n)\n";
    const auto renumbered = renumberConstList(list);
    ASSERT_EQ(renumbered.failure, std::nullopt);
    // The trailing comment is kept after the new value. An entry without a comment keeps a space
    // before the newline.
    EXPECT_NE(renumbered.text.find("\n\tCB_EV_LAST = 10064 // the last one\n"), std::string::npos);
    EXPECT_NE(renumbered.text.find("\n\tCB_EV_E0 = 9999 \n"), std::string::npos);
}

TEST(EnumGenBlocks, TheFirstClosingParenthesisEndsABlock)
{
    // The ')' inside the comment ends the block. The block is the text between "const (" and that
    // ')' with the surrounding whitespace trimmed, so "B = 2" falls outside.
    const auto blocks = extractConstBlocks("const (\n A = 1 // (x)\n B = 2\n)\n");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0], "A = 1 // (x");
}

// Failures: each leaves every file as it was and no temporary file behind.
struct FailureCase {
    const char *name;
    const char *mode; // "ConstResetSort" or "CopyConst"
    const char *def; // fixture, or nullptr for a missing file
    const char *header; // fixture, or nullptr for a missing file
    const char *failureStart;
};

class EnumGenFailure : public EnumGenTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(EnumGenFailure, ReportsAndLeavesTheFilesUntouched)
{
    const FailureCase &c = GetParam();
    // A null fixture becomes the path of a file that does not exist.
    const std::string def = c.def ? copy(c.def, "biz_def") : (dir_ / "biz_def").string();
    const std::string header = c.header ? copy(c.header, "biz_ev.h") : (dir_ / "biz_ev.h").string();
    const std::string defBefore = c.def ? read(def) : "";
    const std::string headerBefore = c.header ? read(header) : "";

    // Runs the mode the row names. In this file Failure is the generator's failure type: an
    // optional text.
    const Failure failure = std::string(c.mode) == "CopyConst" ? copyConst(def, header) : constResetSort(def);
    ASSERT_TRUE(failure.has_value());
    // rfind from position 0 returns 0 only when the text starts with the prefix.
    EXPECT_EQ(failure->rfind(c.failureStart, 0), 0u) << *failure;
    if (c.def) {
        EXPECT_EQ(read(def), defBefore);
    }
    if (c.header) {
        EXPECT_EQ(read(header), headerBefore);
    }
    size_t files = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir_))
        ++files;
    // Only the copied fixtures remain: a failure leaves no temporary file and creates neither
    // missing file.
    EXPECT_EQ(files, size_t(c.def != nullptr) + size_t(c.header != nullptr));
}

// The lambda uses each row's name as the test name.
INSTANTIATE_TEST_SUITE_P(Cases, EnumGenFailure,
    ::testing::Values(FailureCase { "MissingMarker", "CopyConst", "list.renumbered", "no_marker.in", "" },
        FailureCase { "MissingHeader", "CopyConst", "list.renumbered", nullptr, "无法打开文件" },
        FailureCase { "MissingListForCopy", "CopyConst", nullptr, "header.in", "无法打开文件" },
        FailureCase { "MissingListForRenumber", "ConstResetSort", nullptr, nullptr, "无法打开文件" },
        FailureCase {
            "TwoBlocksForCopy", "CopyConst", "two_blocks.def", "header.in", "more than one constant block" },
        FailureCase { "TwoBlocksForRenumber", "ConstResetSort", "two_blocks.def", nullptr,
            "more than one constant block" },
        FailureCase { "NoBlockForRenumber", "ConstResetSort", "no_marker.in", nullptr, "未找到常量块" },
        FailureCase { "NoBlockForCopy", "CopyConst", "no_marker.in", "header.in", "未找到常量块" }),
    [](const auto &row) { return std::string(row.param.name); });

// The program: an exit status the build can stop on.
TEST_F(EnumGenTest, TheProgramFailsTheBuildOnAFailureAndSucceedsOtherwise)
{
    const auto def = copy("list.renumbered", "biz_def");
    const auto header = copy("header.in", "biz_ev.h");
    // Runs the built generator with stderr discarded. A run that did not exit normally counts as
    // -1.
    const auto run = [](const std::string &args) {
        const int status = std::system((std::string(PELLARO_ENUM_GEN) + " " + args + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Exit 0 for success, 1 for a failure such as a missing header, 2 for an unknown mode.
    EXPECT_EQ(run("CopyConst " + def + " " + header), 0);
    EXPECT_EQ(read(header), read(kFixtures / "header.expected"));
    EXPECT_EQ(run("CopyConst " + def + " " + (dir_ / "absent.h").string()), 1);
    EXPECT_EQ(run("Unknown"), 2);
}

// The committed list is as the renumbering writes it: an entry added or
// removed by hand without renumbering shows here.
TEST(EnumGenCommittedList, IsRenumbered)
{
    // The list committed in the source tree.
    const std::string text = read(PELLARO_BIZ_DEF);
    const auto renumbered = renumberConstList(text);
    ASSERT_EQ(renumbered.failure, std::nullopt);
    EXPECT_EQ(renumbered.text, text);
}

} // namespace
