#pragma once

// Table tests: each row of a `TEST_P` table runs as its own test, named after
// the row, so that one failing row neither hides the others nor leaves state
// behind for the next.

#include <gtest/gtest.h>

#include <cctype>
#include <concepts>
#include <ostream>
#include <string>

namespace pellaro::test {

// The row's `name` member as a test name: letters and digits stay, every run
// of other characters becomes one '_'.  Rows of one table need distinct names.
struct RowName {
    template <typename Row> std::string operator()(const ::testing::TestParamInfo<Row> &row) const
    {
        std::string out;
        for (const char c : std::string(row.param.name)) {
            if (std::isalnum(static_cast<unsigned char>(c)))
                out += c;
            else if (!out.empty() && out.back() != '_')
                out += '_';
        }
        while (!out.empty() && out.back() == '_')
            out.pop_back();
        return out.empty() ? "row" + std::to_string(row.index) : out;
    }
};

// The first member of a table row, from which gtest's messages and RowName
// take the row's name (rows that derive from it are found here by gtest).
struct TableRow {
    const char *name = "";
};

template <std::derived_from<TableRow> Row> void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.name;
}

} // namespace pellaro::test
