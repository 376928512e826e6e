// Result assembly with dynamic correction: message parsing, GetText, Decoder.
#include "cloud/iat_decoder.h"
#include "cloud/iat_result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pellaro;

namespace {

// Builds a result with "apd" (append) and no range by default.
Text text(int64_t sn, std::string words, std::string pgs = "apd", std::vector<int64_t> rg = {})
{
    Text t;
    t.Sn = sn;
    t.Text_ = std::move(words);
    t.Pgs = std::move(pgs);
    t.Rg = std::move(rg);
    return t;
}

struct Step {
    Text input;
    // whole is String() after the step, slots the slot count after it.
    std::string whole; // String() after it
    int64_t slots; // slot count after it
};

struct Case {
    const char *name;
    std::vector<Step> steps;
};

} // namespace

// Each case starts from a fresh decoder. The table starts with 10 slots and doubles as needed: sn
// 10 needs 20 slots, and sn 25 grows it 10 → 20 → 40. In the "range beyond" case, {3,5} hides
// slots 3 and 4 (slot 5 is empty), then F goes into slot 6, so "abcd" becomes "abF". A range of
// one element, or any pgs other than "rpl", deletes nothing. A range end of 2^40 hides slot 1
// without growing the table.
TEST(Decoder, Table)
{
    const Case cases[] = {
        { "appends in order", { { text(1, "A"), "A", 10 }, { text(2, "B"), "AB", 10 } } },
        { "replacement hides its range",
            { { text(1, "A"), "A", 10 }, { text(2, "B"), "AB", 10 },
                { text(3, "C", "rpl", { 1, 2 }), "C", 10 } } },
        { "sn 10 grows to 20", { { text(10, "X"), "X", 20 } } },
        { "sn 25 grows to 40", { { text(25, "X"), "X", 40 } } },
        { "range beyond the texts marks only what exists",
            { { text(1, "a"), "a", 10 }, { text(2, "b"), "ab", 10 }, { text(3, "c"), "abc", 10 },
                { text(4, "d"), "abcd", 10 }, { text(6, "F", "rpl", { 3, 5 }), "abF", 10 } } },
        { "one-element range replaces nothing",
            { { text(1, "A"), "A", 10 }, { text(2, "B", "rpl", { 1 }), "AB", 10 } } },
        { "other pgs never deletes",
            { { text(1, "A"), "A", 10 }, { text(2, "B", "apd", { 1, 1 }), "AB", 10 },
                { text(3, "C", "", { 1, 2 }), "ABC", 10 } } },
        { "a deleted slot shows again when a result is stored in it",
            { { text(1, "A"), "A", 10 }, { text(2, "B", "rpl", { 1, 1 }), "B", 10 },
                { text(1, "Z"), "ZB", 10 } } },
        { "the same number replaces the slot", { { text(1, "A"), "A", 10 }, { text(1, "Ä"), "Ä", 10 } } },
        { "negative sn is not stored", { { text(1, "A"), "A", 10 }, { text(-1, "N"), "A", 10 } } },
        { "negative start of range is skipped",
            { { text(0, "0"), "0", 10 }, { text(1, "A"), "0A", 10 },
                { text(2, "B", "rpl", { -5, 0 }), "AB", 10 } } },
        { "huge end of range stays inside the table",
            { { text(1, "A"), "A", 10 }, { text(2, "B", "rpl", { 1, int64_t { 1 } << 40 }), "B", 10 } } },
        { "sn beyond the limit is ignored",
            { { text(1, "A"), "A", 10 }, { text(Decoder::kMaxSn + 1, "X", "rpl", { 0, 9 }), "A", 10 } } },
        { "an empty text still occupies its slot",
            { { text(1, "A"), "A", 10 }, { text(2, ""), "A", 10 },
                { text(3, "C", "rpl", { 2, 2 }), "AC", 10 } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new decoder shows an empty string.
        Decoder decoder;
        EXPECT_EQ(decoder.String(), "");
        for (const auto &step : c.steps) {
            decoder.Decode(step.input);
            EXPECT_EQ(decoder.String(), step.whole);
            EXPECT_EQ(decoder.slotCount(), step.slots);
        }
    }
}

// Result 15 grows the table to 20 slots; Discard empties the text but keeps that size, and
// decoding afterwards starts from nothing.
TEST(Decoder, DiscardEmptiesAndKeepsTheSlotCount)
{
    Decoder decoder;
    decoder.Decode(text(15, "X"));
    decoder.Decode(text(1, "A"));
    decoder.Discard();
    EXPECT_EQ(decoder.String(), "");
    EXPECT_EQ(decoder.slotCount(), 20);
    decoder.Decode(text(2, "B"));
    EXPECT_EQ(decoder.String(), "B");
}

TEST(IatResult, ParsesAFullMessageAndGetsItsText)
{
    // Only the first candidate of each word counts, and a word with an empty or missing cw adds
    // nothing. The unknown member "extra" is ignored.
    const std::string message = R"({"code":0,"message":"success","sid":"iat1","data":{"status":1,"result":{
        "sn":3,"bg":10,"ed":20,"pgs":"rpl","rg":[1,2],"ls":true,"vad":{"ws":[{"bg":1,"ed":2}]},
        "ws":[{"bg":0,"cw":[{"sc":0,"w":"今天"},{"sc":0,"w":"金天"}]},{"bg":1,"cw":[]},{"bg":2},
              {"bg":3,"cw":[{"w":"很好"}]}],"extra":"ignored"}}})";
    std::string error;
    const auto response = ResponseData::parse(message, error);
    ASSERT_TRUE(response) << error;
    EXPECT_EQ(response->Code, 0);
    EXPECT_EQ(response->Sid, "iat1");
    ASSERT_TRUE(response->Data_ && response->Data_->Result_);
    EXPECT_EQ(response->Data_->Status, 1);
    const Text t = response->Data_->Result_->GetText();
    EXPECT_EQ(t.Text_, "今天很好");
    EXPECT_EQ(t.Sn, 3);
    EXPECT_EQ(t.Bg, 10);
    EXPECT_EQ(t.Ed, 20);
    EXPECT_EQ(t.Pgs, "rpl");
    EXPECT_EQ(t.Rg, (std::vector<int64_t> { 1, 2 }));
    EXPECT_TRUE(t.Ls);
    EXPECT_FALSE(t.Deleted);
    ASSERT_TRUE(t.Vad_);
    ASSERT_EQ(t.Vad_->Ws.size(), 1u);
    EXPECT_EQ(t.Vad_->Ws[0].Ed, 2);
}

// Missing members keep their defaults, and a JSON null counts as missing.
TEST(IatResult, MissingMembersStayEmpty)
{
    std::string error;
    const auto bare = ResponseData::parse("{}", error);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->Code, 0);
    EXPECT_FALSE(bare->Data_);

    const auto noResult = ResponseData::parse(R"({"code":0,"data":{"status":2}})", error);
    ASSERT_TRUE(noResult && noResult->Data_);
    EXPECT_EQ(noResult->Data_->Status, 2);
    EXPECT_FALSE(noResult->Data_->Result_);

    const auto noWords = ResponseData::parse(R"({"code":0,"data":{"result":{"sn":4}}})", error);
    ASSERT_TRUE(noWords && noWords->Data_ && noWords->Data_->Result_);
    EXPECT_EQ(noWords->Data_->Result_->GetText().Text_, "");
    EXPECT_EQ(noWords->Data_->Result_->GetText().Sn, 4);

    const auto nulls = ResponseData::parse(R"({"code":null,"data":null})", error);
    ASSERT_TRUE(nulls);
    EXPECT_FALSE(nulls->Data_);
}

TEST(IatResult, UnreadableMessagesAreRefused)
{
    // Each row has the wrong type somewhere: a string where a number is expected, a fraction, a
    // non-object or a non-boolean. Each must fail and give a reason.
    const char *rows[] = {
        "not json",
        "[1,2]",
        R"({"code":"0"})",
        R"({"code":1.5})",
        R"({"data":"x"})",
        R"({"data":{"result":{"sn":"1"}}})",
        R"({"data":{"result":{"ws":[{"cw":[{"w":5}]}]}}})",
        R"({"data":{"result":{"rg":[1,"2"]}}})",
        R"({"data":{"result":{"ws":[7]}}})",
        R"({"code":0,"data":{"status":1,"result":{"ls":"yes"}}})",
    };
    for (const char *row : rows) {
        std::string error;
        EXPECT_FALSE(ResponseData::parse(row, error)) << row;
        EXPECT_FALSE(error.empty()) << row;
    }
}
