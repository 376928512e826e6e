// The numbering in the public header must equal the constant list it comes from.
#include <pellaro/biz.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Collects NAME = number pairs found between a line starting "const (" and a line that is only
// ")". Lines outside such a block, or without an explicit number, are skipped, and a trailing //
// comment is allowed.
std::vector<std::pair<std::string, long>> readConstList(const std::string &path)
{
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::vector<std::pair<std::string, long>> entries;
    const std::regex entry(R"(^\s*([A-Z0-9_]+)\s*=\s*(\d+)\s*(//.*)?\s*$)");
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(" \t");
        const std::string trimmed = first == std::string::npos ? "" : line.substr(first);
        if (trimmed.rfind("const (", 0) == 0) {
            inBlock = true;
            continue;
        }
        if (inBlock && trimmed == ")") {
            inBlock = false;
            continue;
        }
        std::smatch m;
        if (inBlock && std::regex_match(line, m, entry))
            entries.emplace_back(m[1], std::stol(m[2]));
    }
    return entries;
}

// Built from the header's PELLARO_BIZ_CODES list, with each name stringized beside its value, in
// header order.
const std::vector<std::pair<std::string, long>> kHeader = {
#define ROW(name, value) { #name, value },
    PELLARO_BIZ_CODES(ROW)
#undef ROW
};

} // namespace

TEST(EventNumbering, HeaderEqualsTheConstantList)
{
    // Comparing the vectors checks names, values and order all at once.
    EXPECT_EQ(readConstList(PELLARO_BIZ_DEF), kHeader);
}

TEST(EventNumbering, ConsecutiveFrom9999To10068)
{
    // 70 codes numbered 9999 + index end at 9999 + 69 = 10068, so index 63 holds 10062.
    ASSERT_EQ(kHeader.size(), 70u);
    for (size_t i = 0; i < kHeader.size(); ++i)
        EXPECT_EQ(kHeader[i].second, 9999 + static_cast<long>(i)) << kHeader[i].first;
    EXPECT_EQ(CB_EV_ERRROR, 9999);
    EXPECT_EQ(CB_EV_NET_CHECK, 10061);
    EXPECT_EQ(kHeader[63].second, 10062) << "10062 keeps its place";
    EXPECT_EQ(CB_EV_AUTO_BOOT, 10063);
    EXPECT_EQ(CB_EV_URL_PARAMS_MD5_SIGN, 10067);
    EXPECT_EQ(CB_EV_REFRESH_USERBLOCKS, 10068);
    for (const auto &[name, value] : kHeader)
        EXPECT_EQ(name.rfind("CB_EV_", 0), 0u) << name;
}
