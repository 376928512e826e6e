#pragma once

#include <QString>

// Where the single-instance lock and socket live: a folder that only the
// user can enter, so that no other local user can take their names, hold the
// lock or answer the requests meant for the user's own first instance.
class InstanceFolder {
public:
    // The user's runtime folder (XDG_RUNTIME_DIR, or Qt's fallback for it)
    // when there is one; else "pellaro-runtime" in the user's cache folder,
    // made private as makePrivate() says.  Else none (empty, with a
    // warning): the program then runs without its single-instance guard.
    // Never a place in the shared temporary folder, where any local user may
    // take a name first and answer for the user's first instance.
    static QString path();

    // Makes `folder` when it is missing (mode 0700) and tells whether it is
    // the user's alone: a folder, not a link, owned by the user, with no
    // access for others.  A folder of the user's that grants more is
    // narrowed to 0700 first.
    static bool makePrivate(const QString &folder);
};
