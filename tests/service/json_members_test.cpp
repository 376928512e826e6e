// The text-member reader the backend's and the telemetry link's JSON readers
// share: every row reads the member "m" over the starting value "before".
#include "core/json_members.h"

#include "table.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row gives the JSON text of one object, whether readText should accept it, and the text left
// in the output afterwards. The braced first field fills the TableRow base, and RowName turns it
// into the test name.
struct MemberRow : pellaro::test::TableRow {
    const char *object;
    bool accepted;
    const char *after;
};

class ReadText : public ::testing::TestWithParam<MemberRow> { };

TEST_P(ReadText, ReadsOverTheStartingValue)
{
    const MemberRow &row = GetParam();
    const auto object = nlohmann::json::parse(row.object);
    // The output starts as "before", so a row can tell a kept value from a replaced one. It
    // survives a missing member, a null member and every refused kind.
    std::string out = "before";
    // Acceptance depends only on the member's kind: text, absent or null is accepted, and anything
    // else is refused without touching the output.
    EXPECT_EQ(pellaro::readText(object, "m", out), row.accepted);
    EXPECT_EQ(out, row.after);
}

INSTANTIATE_TEST_SUITE_P(Table, ReadText,
    ::testing::Values(MemberRow { { "a text replaces it" }, R"({"m":"after"})", true, "after" },
        MemberRow { { "an empty text replaces it" }, R"({"m":""})", true, "" },
        MemberRow { { "a missing member keeps it" }, R"({"other":"after"})", true, "before" },
        MemberRow { { "a null member keeps it" }, R"({"m":null})", true, "before" },
        MemberRow { { "a number is refused" }, R"({"m":5})", false, "before" },
        MemberRow { { "a boolean is refused" }, R"({"m":true})", false, "before" },
        MemberRow { { "an object is refused" }, R"({"m":{"x":"after"}})", false, "before" },
        MemberRow { { "an array is refused" }, R"({"m":["after"]})", false, "before" }),
    pellaro::test::RowName {});

} // namespace
