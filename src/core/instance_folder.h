#pragma once

#include <QString>

// Where the single-instance lock and sockets live: a folder that only the
// user can enter, so that no other local user can take their names, hold the
// lock or answer the requests meant for the user's own first instance.
class InstanceFolder {
public:
    // The user's runtime folder (XDG_RUNTIME_DIR, or Qt's fallback for it)
    // when there is one; else "pellaro-<uid>" in the temporary folder; else
    // "pellaro-runtime" in the user's cache folder, each made private as
    // makePrivate() says.  When none of them can be had, the temporary folder
    // itself, with a warning: the names put there carry the user id.
    static QString path();

    // Makes `folder` when it is missing (mode 0700) and tells whether it is
    // the user's alone: a folder, not a link, owned by the user, with no
    // access for others.  A folder of the user's that grants more is
    // narrowed to 0700 first.
    static bool makePrivate(const QString &folder);
};
