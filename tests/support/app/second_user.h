#pragma once

#include <sys/types.h>

// The other local user of the tests about another user's files, folders and
// processes: nobody, with the group nogroup.  Giving them a file or acting
// as them needs root; run by anyone else such cases are skipped.
namespace second_user {

constexpr uid_t kUid = 65534;
constexpr gid_t kGid = 65534;

} // namespace second_user
