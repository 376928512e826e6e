#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellaro {

// The records of one message of the streaming dictation service.  Keys that
// are missing leave their field zero or empty, a missing object leaves its
// reference empty; keys not listed are ignored.

struct VadWs {
    int64_t Bg = 0; // "bg"
    int64_t Ed = 0; // "ed"
};

struct Vad {
    std::vector<VadWs> Ws; // "ws"
};

struct Cw {
    int64_t Sc = 0; // "sc"
    std::string W; // "w": the word
};

struct Ws {
    std::vector<Cw> Cw_; // "cw": the candidates of a word, best first
    int64_t Bg = 0; // "bg"
    int64_t Ed = 0; // "ed"
};

// One result reduced to its text, as the decoder files it.
struct Text {
    int64_t Sn = 0;
    int64_t Bg = 0;
    int64_t Ed = 0;
    std::string Text_;
    std::string Pgs;
    std::vector<int64_t> Rg;
    bool Deleted = false;
    bool Ls = false;
    std::shared_ptr<const Vad> Vad_;
};

struct Result {
    int64_t Bg = 0;
    int64_t Ed = 0;
    std::string Pgs; // "rpl": replaces the range Rg; anything else appends
    std::vector<int64_t> Rg; // first and last sequence number replaced
    int64_t Sn = 0; // sequence number of this result
    std::vector<Ws> Ws_;
    bool Ls = false;
    std::shared_ptr<const Vad> Vad_;

    // The first candidate of every word, concatenated.
    Text GetText() const;
};

struct Data {
    int64_t Status = 0; // 2 marks the final result
    std::optional<Result> Result_;
};

struct ResponseData {
    int64_t Code = 0; // 0 for a result, else an error message of the service
    std::string Message;
    std::string Sid;
    std::optional<Data> Data_;

    // Parses one message.  Text that is not JSON, or a member of the wrong
    // type, gives nullopt and the reason in `error`.
    static std::optional<ResponseData> parse(std::string_view json, std::string &error);
};

} // namespace pellaro
