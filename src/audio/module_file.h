#pragma once

#include <QString>

#include <sys/types.h>

namespace pellaro::audio {

// A module file as judged before any of its code may run.
struct ModuleFile {
    // The file itself, every link on the way resolved: what is opened when
    // it may be.  Empty when there is no such file.
    QString path;
    // Why it may not be opened (names the file or folder at fault); empty
    // when it may.
    QString refusal;
};

// Judges the module file at `path` for code that runs as `user`.  Code that
// anyone else could have put there or could swap must not run as the user:
// the file and every folder above it, up to the root, must belong to root or
// to `user`, and neither its group nor others may write any of them.  Links
// are resolved first, so what is judged is what gets opened; and as nobody
// else can change any of these, it stays so until it is opened.  A folder
// with the sticky bit (/tmp) may be writable by others: they cannot rename or
// remove what root or the user put there.
ModuleFile judgeModuleFile(const QString &path, uid_t user);

} // namespace pellaro::audio
