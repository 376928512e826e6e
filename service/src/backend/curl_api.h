#pragma once

// libcurl, opened on the first transfer instead of with the program: it and
// the libraries it brings along (TLS, LDAP, Kerberos, SSH, IDN, ...) cost the
// start-up tens of milliseconds of loading that the first screen never needs.
// The transfers call it through this table.

#include <curl/curl.h>

#include <memory>
#include <string>

namespace pellaro::curl {

struct Api {
    CURL *(*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL *, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL *) = nullptr;
    CURLcode (*easyGetinfo)(CURL *, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL *) = nullptr;
    const char *(*easyStrerror)(CURLcode) = nullptr;
    curl_slist *(*slistAppend)(curl_slist *, const char *) = nullptr;
    void (*slistFreeAll)(curl_slist *) = nullptr;
    int (*strequal)(const char *, const char *) = nullptr;
};

// The library, opened and initialised once, on the first call from any
// thread; null when it cannot be opened.
const Api *api();
// Why api() is null.
const std::string &loadError();

// Owners of a transfer and of a header list, released through the library
// that made them (so only made once api() is not null).
struct EasyDeleter {
    void operator()(CURL *handle) const { api()->easyCleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist *list) const { api()->slistFreeAll(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

} // namespace pellaro::curl
