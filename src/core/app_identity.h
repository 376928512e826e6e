#pragma once

// The names that decide where the program keeps its data (settings, recordings,
// start-at-login entry) and how it introduces itself.  Set before anything
// looks up a data folder.
namespace pellaro {

inline constexpr char kOrganisationName[] = "Norvik";
inline constexpr char kOrganisationDomain[] = "com.norvik";
inline constexpr char kApplicationName[] = "Pellaro";
inline constexpr char kApplicationDisplayName[] = "Pellaro";
inline constexpr char kApplicationVersion[] = PELLARO_VERSION;

} // namespace pellaro
