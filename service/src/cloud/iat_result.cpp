/*
 * Parses one message of the streaming dictation service from JSON text into ResponseData. Small
 * readers look up a member, treat null as absent, and throw std::invalid_argument when the type is
 * wrong; parse catches that and turns it into nullopt plus the reason. parseResult and parseVad
 * walk the nested result, word, candidate and vad lists, and require each list entry to be an
 * object. GetText reduces a parsed Result to the Text that the decoder stores.
 */
#include "cloud/iat_result.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace pellaro {
namespace {

using nlohmann::json;

// A member of the wrong type makes the whole message unreadable, as a strict
// decoder would; null counts as absent.
const json *member(const json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

void readInt(const json &object, const char *key, int64_t &out)
{
    if (const json *v = member(object, key)) {
        if (!v->is_number_integer())
            throw std::invalid_argument(std::string("\"") + key + "\" is not an integer");
        out = v->get<int64_t>();
    }
}

void readText(const json &object, const char *key, std::string &out)
{
    if (const json *v = member(object, key)) {
        if (!v->is_string())
            throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
        out = v->get<std::string>();
    }
}

void readBool(const json &object, const char *key, bool &out)
{
    if (const json *v = member(object, key)) {
        if (!v->is_boolean())
            throw std::invalid_argument(std::string("\"") + key + "\" is not a boolean");
        out = v->get<bool>();
    }
}

// Returns null for a missing or null member, so callers skip the whole section with one test.
const json *readObject(const json &object, const char *key)
{
    const json *v = member(object, key);
    if (v != nullptr && !v->is_object())
        throw std::invalid_argument(std::string("\"") + key + "\" is not an object");
    return v;
}

const json *readArray(const json &object, const char *key)
{
    const json *v = member(object, key);
    if (v != nullptr && !v->is_array())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a list");
    return v;
}

const json &element(const json &item)
{
    if (!item.is_object())
        throw std::invalid_argument("a list entry is not an object");
    return item;
}

std::shared_ptr<const Vad> parseVad(const json &object)
{
    const json *vadJson = readObject(object, "vad");
    if (vadJson == nullptr)
        return nullptr;
    auto vad = std::make_shared<Vad>();
    if (const json *ws = readArray(*vadJson, "ws")) {
        for (const auto &item : *ws) {
            VadWs entry;
            // element() checks the entry once; the "ed" read then reuses the same entry, which is
            // already known to be an object.
            readInt(element(item), "bg", entry.Bg);
            readInt(item, "ed", entry.Ed);
            vad->Ws.push_back(entry);
        }
    }
    return vad;
}

Result parseResult(const json &object)
{
    Result result;
    readInt(object, "bg", result.Bg);
    readInt(object, "ed", result.Ed);
    readText(object, "pgs", result.Pgs);
    if (const json *rg = readArray(object, "rg")) {
        for (const auto &item : *rg) {
            // Every "rg" entry must be an integer; for example, [1, "3"] makes the whole message
            // fail.
            if (!item.is_number_integer())
                throw std::invalid_argument("\"rg\" holds a value that is not an integer");
            result.Rg.push_back(item.get<int64_t>());
        }
    }
    readInt(object, "sn", result.Sn);
    if (const json *ws = readArray(object, "ws")) {
        for (const auto &item : *ws) {
            Ws word;
            readInt(element(item), "bg", word.Bg);
            readInt(item, "ed", word.Ed);
            if (const json *cw = readArray(item, "cw")) {
                for (const auto &candidate : *cw) {
                    Cw c;
                    readInt(element(candidate), "sc", c.Sc);
                    readText(candidate, "w", c.W);
                    word.Cw_.push_back(std::move(c));
                }
            }
            result.Ws_.push_back(std::move(word));
        }
    }
    readBool(object, "ls", result.Ls);
    // A missing or null "vad" leaves Vad_ empty, rather than pointing it at an empty Vad.
    result.Vad_ = parseVad(object);
    return result;
}

} // namespace

Text Result::GetText() const
{
    Text text;
    text.Sn = Sn;
    text.Bg = Bg;
    text.Ed = Ed;
    text.Pgs = Pgs;
    text.Rg = Rg;
    text.Ls = Ls;
    text.Vad_ = Vad_;
    // A word without candidates adds nothing. Example: words whose best candidates are "he" and
    // "llo" give "hello".
    for (const auto &word : Ws_)
        if (!word.Cw_.empty())
            text.Text_ += word.Cw_.front().W;
    return text;
}

std::optional<ResponseData> ResponseData::parse(std::string_view text, std::string &error)
{
    // With exceptions off, malformed text becomes a discarded value instead of throwing, so it
    // gets its own message here.
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        error = "invalid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "the message is not a JSON object";
        return std::nullopt;
    }
    try {
        ResponseData response;
        readInt(doc, "code", response.Code);
        readText(doc, "message", response.Message);
        readText(doc, "sid", response.Sid);
        // A present "data" object sets Data_ even when it holds no members. Result_ stays empty
        // unless "result" is an object.
        if (const json *dataJson = readObject(doc, "data")) {
            Data data;
            readInt(*dataJson, "status", data.Status);
            if (const json *resultJson = readObject(*dataJson, "result"))
                data.Result_ = parseResult(*resultJson);
            response.Data_ = std::move(data);
        }
        return response;
    } catch (const std::exception &e) {
        // The reader's reason, such as "\"sn\" is not an integer", becomes the caller's `error`.
        error = e.what();
        return std::nullopt;
    }
}

} // namespace pellaro
