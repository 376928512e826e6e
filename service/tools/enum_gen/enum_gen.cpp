/*
 * Turns a constant list made of `const ( ... )` blocks into a Qt enum class inside a header, and
 * renumbers that list in place. Both modes read whole files and transform the text with pure
 * functions: block extraction, enum rendering, marker insertion, export-header patching and
 * renumbering. They write the result through replaceFile, which writes a temporary file, syncs it
 * and renames it over the target. run picks constResetSort or copyConst from the first argument
 * and turns a returned failure text into exit code 1.
 */
#include "enum_gen/enum_gen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellaro::enumgen {

namespace {

constexpr std::string_view kWhitespace = " \t\r\n\f\v";
constexpr std::string_view kBlockOpen = "const (";
constexpr std::string_view kBlockClose = ")";
constexpr std::string_view kCommentStart = "//";
// The temporary file of the renumbering, beside the constant list.
constexpr std::string_view kRenumberTemp = "biz_temp.bak";
// Mode for a newly created temporary file, reduced by the process umask; replaceFile overrides it
// with an existing target's permission bits.
constexpr mode_t kNewFileMode = 0666;

std::string_view trim(std::string_view text)
{
    // An empty or all-whitespace text has no such character and comes back empty; otherwise both
    // ends are cut, so " \tA = 1\r" becomes "A = 1".
    const auto first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kWhitespace);
    return text.substr(first, last - first + 1);
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text's length, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

std::string errorText(int error)
{
    return std::strerror(error);
}

// Whole file, or the error's text.
std::optional<std::string> readFile(const std::string &path, std::string *error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = errorText(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        *error = errorText(errno);
        return std::nullopt;
    }
    return text.str();
}

// The lines of `text` as a line-by-line reader sees them: a last line without
// a line break still counts, a final line break opens no empty line.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    // Traced: "a\n\nb" gives "a", "", "b"; "a\nb\n" gives "a", "b"; an empty text gives no lines.
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

enum class WriteStep { Create, Write, Flush, Close, Replace };

struct WriteFailure {
    WriteStep step;
    std::string error;
};

// Writes `content` to `tempPath`, then renames it over `path`.  On failure
// the temporary file is removed and `path` is as it was.
std::optional<WriteFailure> replaceFile(
    const std::string &path, const std::string &tempPath, std::string_view content)
{
    // The target's mode is read first so the replacement keeps its permission bits; a missing
    // target leaves the temporary file at kNewFileMode.
    struct stat existing { };
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    // O_TRUNC empties a temporary file left by an earlier failed run.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
    if (fd < 0)
        return WriteFailure { WriteStep::Create, errorText(errno) };
    const auto fail = [&](WriteStep step, int error) {
        // After a Close failure, close has already released the descriptor, so it is not closed a
        // second time.
        if (step != WriteStep::Close)
            ::close(fd);
        ::unlink(tempPath.c_str());
        return WriteFailure { step, errorText(error) };
    };
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits; a
    // failure here is reported as the Create step.
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return fail(WriteStep::Create, errno);
    // write may take fewer bytes than asked, so the loop advances by what was written until all of
    // content is out, retrying interrupted calls.
    for (size_t done = 0; done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(WriteStep::Write, errno);
        }
        done += static_cast<size_t>(n);
    }
    // The data reaches the disk before the rename points the name at it, so a crash leaves either
    // the old file or the complete new one.
    if (::fsync(fd) != 0)
        return fail(WriteStep::Flush, errno);
    if (::close(fd) != 0)
        return fail(WriteStep::Close, errno);
    // rename replaces the target in one step only within one file system, which is why callers
    // place the temporary file beside the target.
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        return WriteFailure { WriteStep::Replace, errorText(error) };
    }
    return std::nullopt;
}

std::string directoryOf(const std::string &path)
{
    // "dir/biz_def" gives "dir/"; a bare "biz_def" gives an empty prefix, so the temporary file
    // lands in the working directory, beside the relative target.
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string tempPathFor(const std::string &path)
{
    return path + ".tmp";
}

} // namespace

std::vector<std::string> extractConstBlocks(std::string_view text)
{
    // "const", white space, "(", then everything up to the first ")".
    std::vector<std::string> blocks;
    size_t from = 0;
    while (true) {
        // The keyword also matches inside a longer word; a match not followed by optional
        // whitespace and "(" resumes the search one character later.
        const auto keyword = text.find("const", from);
        if (keyword == std::string_view::npos)
            break;
        auto pos = keyword + std::string_view("const").size();
        while (pos < text.size() && kWhitespace.find(text[pos]) != std::string_view::npos)
            ++pos;
        if (pos >= text.size() || text[pos] != '(') {
            from = keyword + 1;
            continue;
        }
        // The block ends at the first ")" after the opening one, even one inside a comment; an
        // unclosed block ends the scan and is not returned.
        const auto close = text.find(')', pos + 1);
        if (close == std::string_view::npos)
            break;
        // Traced: "const (\n\tA = 1\n\tB = 2\n)" yields one block "A = 1\n\tB = 2".
        blocks.emplace_back(trim(text.substr(pos + 1, close - pos - 1)));
        from = close + 1;
    }
    return blocks;
}

std::string convertToCppEnums(const std::vector<std::string> &blocks)
{
    std::string out = "#ifndef CONSTANTS_ENUM_H\n"
                      "#define CONSTANTS_ENUM_H\n"
                      "#include <QObject>\n"
                      "#include <QtQml>\n"
                      "class BizEV : public QObject{\n"
                      "    Q_OBJECT\n"
                      "    QML_ELEMENT\n"
                      "public:\n";
    // Each block becomes its own enum named BizCode inside the one class; copyConst passes exactly
    // one block.
    for (const auto &block : blocks) {
        out += "enum BizCode{\n";
        for (const auto raw : splitLines(block)) {
            const auto line = trim(raw);
            if (line.empty() || startsWith(line, kCommentStart))
                continue;
            const auto equals = line.find('=');
            // An entry without "=" is copied whole with a comma added, so in C++ it takes the
            // value after its predecessor.
            if (equals == std::string_view::npos) {
                out += "    " + std::string(line) + ",\n";
                continue;
            }
            const auto name = trim(line.substr(0, equals));
            auto value = trim(line.substr(equals + 1));
            // A trailing comment is cut from the value: "B = 7 // note" becomes "    B = 7,".
            if (const auto comment = value.find(kCommentStart); comment != std::string_view::npos)
                value = trim(value.substr(0, comment));
            out += "    " + std::string(name) + " = " + std::string(value) + ",\n";
        }
        out += "    };\n"
               "    Q_DECLARE_FLAGS(BizCodes, BizCode)\n"
               "    Q_FLAG(BizCodes)\n";
    }
    out += "};\n"
           "#endif\n";
    return out;
}

std::optional<std::string> insertAfterSubstring(
    std::string_view text, std::string_view marker, std::string_view insertion)
{
    const auto found = text.find(marker);
    if (found == std::string_view::npos)
        return std::nullopt;
    const auto at = found + marker.size();
    auto rest = text.substr(at);
    // An earlier run left "\n" and a class text here: take it out first.
    const std::string earlier = "\n" + std::string(kClassFirstLine) + "\n";
    if (startsWith(rest, earlier)) {
        const std::string last = "\n" + std::string(kClassLastLine) + "\n";
        // With its closing line found, the old class is skipped through "\n#endif\n"; without it
        // the rest is kept whole and the old text stays after the new one.
        const auto end = rest.find(last);
        if (end != std::string_view::npos)
            rest = rest.substr(end + last.size());
    }
    std::string out;
    out.reserve(text.size() + insertion.size() + 1);
    out.append(text.substr(0, at));
    out += '\n';
    out.append(insertion);
    out.append(rest);
    return out;
}

Failure writeToFile(const std::string &path, std::string_view content)
{
    if (const auto failure = replaceFile(path, tempPathFor(path), content))
        return failure->error;
    return std::nullopt;
}

Renumbered renumberConstList(std::string_view text)
{
    const auto lines = splitLines(text);
    struct Block {
        size_t open;
        size_t close;
    };
    std::vector<Block> blocks;
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t open = kNone;
    // A block is a line starting with "const (" after trimming and a later line that is exactly
    // ")"; an opening line never closed is dropped.
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto line = trim(lines[i]);
        if (startsWith(line, kBlockOpen))
            open = i; // a new opening line restarts an open block
        else if (open != kNone && line == kBlockClose) {
            blocks.push_back({ open, i });
            open = kNone;
        }
    }
    // Renumbering needs exactly one block; on failure the text stays empty.
    if (blocks.empty())
        return { {}, "未找到常量块" };
    if (blocks.size() > 1)
        return { {},
            "more than one constant block (" + std::to_string(blocks.size()) + "): one block is the rule" };

    // An entry is an upper-case name of letters, digits and underscores, "=", a decimal number and
    // an optional // comment; other lines keep their text and take no number.
    static const std::regex entry(R"(^\s*([A-Z0-9_]+)\s*=\s*(\d+)\s*(//.*)?\s*$)");
    std::vector<std::string> out(lines.begin(), lines.end());
    for (const auto &block : blocks) {
        int k = 0;
        for (size_t i = block.open + 1; i < block.close; ++i) {
            const std::string line(lines[i]);
            const auto trimmed = trim(line);
            if (trimmed.empty() || startsWith(trimmed, kCommentStart))
                continue;
            std::smatch m;
            if (!std::regex_match(line, m, entry))
                continue;
            // Traced: "A = 5", a comment line, "B = 7 // x" become "\tA = 9999 " and "\tB = 10000
            // // x"; the space before the comment group stays even when it is empty.
            out[i] = "\t" + m[1].str() + " = " + std::to_string(kFirstValue + k) + " " + m[3].str();
            ++k;
        }
    }
    std::string joined;
    // Every line gets a line break, so the result ends with one even when the input did not.
    for (const auto &line : out)
        joined += line + "\n";
    return { std::move(joined), std::nullopt };
}

Failure constResetSort(const std::string &defPath)
{
    std::string error;
    const auto text = readFile(defPath, &error);
    if (!text)
        return "无法打开文件: " + error;
    auto renumbered = renumberConstList(*text);
    if (renumbered.failure)
        return renumbered.failure;
    // Unlike writeToFile, the temporary file here has the fixed name kRenumberTemp in the list's
    // own directory.
    const std::string temp = directoryOf(defPath) + std::string(kRenumberTemp);
    if (const auto failure = replaceFile(defPath, temp, renumbered.text)) {
        switch (failure->step) {
        case WriteStep::Create:
            return "创建临时文件失败: " + failure->error;
        case WriteStep::Write:
            return "写入临时文件失败: " + failure->error;
        case WriteStep::Flush:
            return "刷新临时文件失败: " + failure->error;
        case WriteStep::Close:
            return "关闭临时文件失败: " + failure->error;
        case WriteStep::Replace:
            return "替换原文件失败: " + failure->error;
        }
    }
    return std::nullopt;
}

std::string replaceExportHeader(std::string_view header)
{
    static const std::string_view declarations[] = {
        "#include <complex.h>",
        "typedef __SIZE_TYPE__ GoUintptr;",
        "typedef float GoFloat32;",
        "typedef double GoFloat64;",
        "typedef float _Complex GoComplex64;",
        "typedef double _Complex GoComplex128;",
        "typedef _Fcomplex GoComplex64;",
        "typedef _Dcomplex GoComplex128;",
    };
    std::string out(header);
    for (const auto declaration : declarations) {
        const std::string commented = "//" + std::string(declaration);
        // The search resumes past the inserted text, and a match already preceded by "//" is
        // skipped, so a second run leaves "//typedef float GoFloat32;" as it is.
        for (size_t at = out.find(declaration); at != std::string::npos;
             at = out.find(declaration, at + commented.size())) {
            // Already commented out by an earlier run: leave it.
            if (at >= 2 && out.compare(at - 2, 2, "//") == 0)
                continue;
            out.replace(at, declaration.size(), commented);
        }
    }
    return out;
}

Failure copyConst(const std::string &defPath, const std::string &headerPath)
{
    std::string error;
    const auto header = readFile(headerPath, &error);
    if (!header)
        return "无法打开文件 " + headerPath + ": " + error;
    const auto def = readFile(defPath, &error);
    if (!def)
        return "无法打开文件 " + defPath + ": " + error;
    const auto blocks = extractConstBlocks(*def);
    if (blocks.empty())
        return "未找到常量块";
    if (blocks.size() > 1)
        return "more than one constant block (" + std::to_string(blocks.size()) + "): one block is the rule";
    // The header is patched before the insertion, so the comparison below also sees changes made
    // only by replaceExportHeader.
    const auto patched
        = insertAfterSubstring(replaceExportHeader(*header), kMarker, convertToCppEnums(blocks));
    if (!patched)
        return headerPath + ": no marker line ending in " + std::string(trim(kMarker));
    if (*patched == *header)
        return std::nullopt; // nothing changed: leave the file and its time alone
    if (const auto failure = writeToFile(headerPath, *patched))
        return "写入文件失败: " + *failure;
    return std::nullopt;
}

int run(const std::vector<std::string> &args)
{
    constexpr int kFailed = 1;
    constexpr int kUsage = 2;
    const std::string usage = "usage: pellaro_enum_gen ConstResetSort|CopyConst [biz_def [biz_ev.h]]";
    // Without arguments the usage text goes out and 0 is returned; an unknown mode prints it and
    // returns kUsage.
    if (args.empty()) {
        std::cerr << usage << "\n";
        return 0;
    }
    // Missing paths fall back to default file names, resolved against the working directory.
    const std::string def = args.size() > 1 ? args[1] : "biz_def";
    const std::string header = args.size() > 2 ? args[2] : "biz_ev.h";
    if (args[0] == "ConstResetSort") {
        if (const auto failure = constResetSort(def)) {
            std::cerr << "constResetSort:" << *failure << "\n";
            return kFailed;
        }
        return 0;
    }
    if (args[0] == "CopyConst") {
        if (const auto failure = copyConst(def, header)) {
            std::cerr << "copyConst:" << *failure << "\n";
            return kFailed;
        }
        return 0;
    }
    std::cerr << usage << "\n";
    return kUsage;
}

} // namespace pellaro::enumgen
