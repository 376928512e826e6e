/*
 * Creates a test CA and writes its certificate to a file in the temporary directory, named per
 * process and tag, then deletes that file on destruction.
 */
#include "ca_file.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace pellaro::test {

namespace {
// A test name may hold "/" (parameterised tests): keep letters and digits.
std::string fileNamePart(const std::string &tag)
{
    std::string out = tag;
    // Each byte other than a letter or digit becomes '-', so "Suite/Case/1" gives "Suite-Case-1".
    for (char &c : out)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '-';
    return out;
}
} // namespace

CaFile::CaFile(const std::string &tag)
    : path_((std::filesystem::temp_directory_path()
        / ("pellaro-ca-" + std::to_string(::getpid()) + "-" + fileNamePart(tag) + ".pem"))
                .string())
{
    ca_.writeCaFile(path_);
}

CaFile::~CaFile()
{
    // Removal errors, including a file that is already gone, are ignored, so the destructor never
    // throws.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

} // namespace pellaro::test
