/*
 * Loads libcurl at run time on the first api() call, resolves each needed symbol into an Api table
 * and runs global initialisation once. The function-local static makes C++ run open() only once,
 * even when threads race to it, and never again, so a failed load stays failed for the process.
 * Without a table, api() is null and loadError() gives the first reason found.
 */
#include "backend/curl_api.h"

#include <dlfcn.h>

namespace pellaro::curl {
namespace {

// The run-time name of libcurl's ABI that the headers describe.
constexpr char kLibrary[] = "libcurl.so.4";

struct Loaded {
    Api api;
    std::string error;
    bool ok = false;
};

template <typename Fn> bool resolve(void *library, const char *name, Fn &slot, std::string &error)
{
    // Only the first missing symbol is written to error; later ones keep it.
    slot = reinterpret_cast<Fn>(dlsym(library, name));
    if (slot == nullptr && error.empty())
        error = std::string(kLibrary) + " has no " + name;
    return slot != nullptr;
}

Loaded open()
{
    Loaded loaded;
    // Never closed: transfers may run until the process ends.
    void *library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char *why = dlerror();
        loaded.error
            = std::string("cannot load ") + kLibrary + (why != nullptr ? std::string(": ") + why : "");
        return loaded;
    }
    Api &a = loaded.api;
    CURLcode (*globalInit)(long) = nullptr;
    bool ok = resolve(library, "curl_global_init", globalInit, loaded.error);
    // resolve is called before the && test, so every symbol is still looked up after a failure.
    ok = resolve(library, "curl_easy_init", a.easyInit, loaded.error) && ok;
    ok = resolve(library, "curl_easy_setopt", a.easySetopt, loaded.error) && ok;
    ok = resolve(library, "curl_easy_perform", a.easyPerform, loaded.error) && ok;
    ok = resolve(library, "curl_easy_getinfo", a.easyGetinfo, loaded.error) && ok;
    ok = resolve(library, "curl_easy_cleanup", a.easyCleanup, loaded.error) && ok;
    ok = resolve(library, "curl_easy_strerror", a.easyStrerror, loaded.error) && ok;
    ok = resolve(library, "curl_slist_append", a.slistAppend, loaded.error) && ok;
    ok = resolve(library, "curl_slist_free_all", a.slistFreeAll, loaded.error) && ok;
    ok = resolve(library, "curl_strequal", a.strequal, loaded.error) && ok;
    if (!ok)
        return loaded;
    // Initialised only once every symbol resolved; the message uses the library's own
    // easyStrerror.
    if (const CURLcode rc = globalInit(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
        loaded.error = std::string(kLibrary) + " did not initialise: " + a.easyStrerror(rc);
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

const Loaded &loaded()
{
    static const Loaded instance = open();
    return instance;
}

} // namespace

const Api *api()
{
    return loaded().ok ? &loaded().api : nullptr;
}

const std::string &loadError()
{
    return loaded().error;
}

} // namespace pellaro::curl
