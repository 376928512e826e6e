#pragma once

// The event enum generator: keeps the numbering of the constant list and the
// application's event class in step.  Two modes:
//   ConstResetSort  renumbers the entries of the constant list from 9999;
//   CopyConst       writes the class BizEV (enum BizCode, flags BizCodes) into
//                   a hand-written header, right after its marker line.
// Both rewrite their file through a temporary file renamed over it, so the
// file is never missing or half written, and leave it untouched on failure.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellaro::enumgen {

// The value of the first entry of a block.
inline constexpr int kFirstValue = 9999;

// The marker after which CopyConst inserts the class: the constant list's
// file name followed by a closing double quote and a line break, as in the
// header's line `// BizEV: generated below from "biz_def"`.
inline constexpr std::string_view kMarker = "biz_def\"\n";

// The texts the class begins and ends with; an earlier insertion is found by
// them and replaced.
inline constexpr std::string_view kClassFirstLine = "#ifndef CONSTANTS_ENUM_H";
inline constexpr std::string_view kClassLastLine = "#endif";

// What a step reports: empty on success, else the failure text.
using Failure = std::optional<std::string>;

// The bodies of the constant blocks of `text`: what stands between "const ("
// and the first ")" after it, without the white space at its ends.
std::vector<std::string> extractConstBlocks(std::string_view text);

// The class text of the blocks, every line ending in a line break.
std::string convertToCppEnums(const std::vector<std::string> &blocks);

// `text` with a line break and `insertion` right after the first `marker`; an
// insertion made there before (a class text right after the marker) is
// replaced.  Empty when the marker is missing.
std::optional<std::string> insertAfterSubstring(
    std::string_view text, std::string_view marker, std::string_view insertion);

// Replaces `path` with `content` atomically: a temporary file beside it,
// renamed over it.
Failure writeToFile(const std::string &path, std::string_view content);

// The constant list's text renumbered (see constResetSort); a failure when it
// has no block or more than one.
struct Renumbered {
    std::string text;
    Failure failure;
};
Renumbered renumberConstList(std::string_view text);

// Renumbers the constant list at `defPath` in place.
Failure constResetSort(const std::string &defPath);

// Comments out the declarations a C compiler's complex-number support brings
// into an exported header, which C++ cannot compile.
std::string replaceExportHeader(std::string_view header);

// Writes the class of the constant list at `defPath` into `headerPath`.
Failure copyConst(const std::string &defPath, const std::string &headerPath);

// The command line: `mode [defPath [headerPath]]`; returns the exit code.
int run(const std::vector<std::string> &args);

} // namespace pellaro::enumgen
