// The HTTP library's entry points the game calls, loaded from the library on the first call that
// needs it. Linked, the library and the two dozen it pulls in (TLS, Kerberos, LDAP, SSH, the
// TLS library's start-up reading its configuration) were mapped and started at every launch, and
// about 4.5 MiB of their pages stayed resident, in a game that without a server never sends.
// A launch without a server now maps none of them; the first exchange loads them.
//
// Each entry keeps the library's own declaration, so its callers are written as for the linked
// library. The global set-up asked for before the library is loaded is kept and done at the
// load, as the library asks, before any other of its calls.
#include "sdk/core/CurlOnDemand.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <mutex>

namespace Zazi::Vanta::CurlOnDemand {

namespace {

struct Entries {
    CURLcode (*globalInit)(long);
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyPerform)(CURL*);
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    void (*easyCleanup)(CURL*);
    const char* (*easyStrerror)(CURLcode);
    curl_slist* (*slistAppend)(curl_slist*, const char*);
    void (*slistFreeAll)(curl_slist*);
    CURLM* (*multiInit)();
    CURLMcode (*multiAddHandle)(CURLM*, CURL*);
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*);
    CURLMcode (*multiPerform)(CURLM*, int*);
    CURLMsg* (*multiInfoRead)(CURLM*, int*);
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
    CURLMcode (*multiWakeup)(CURLM*);
    CURLMcode (*multiCleanup)(CURLM*);
};

std::atomic<bool> sLoaded{false};
std::once_flag sLoadOnce;
Entries sEntries{};
bool sAvailable = false;
std::mutex sGlobalLock;
long sGlobalFlags = -1;        // asked before the load; -1: not asked
CURLcode sGlobalResult = CURLE_OK;

template <typename T>
bool Resolve(void* library, const char* name, T* entry) {
    *entry = reinterpret_cast<T>(dlsym(library, name));
    return *entry != nullptr;
}

void Load() {
    // The library's own name as the linked program asked for it: the flavour the build's
    // headers are of.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    Entries e{};
    const bool all = Resolve(library, "curl_global_init", &e.globalInit) &&
                     Resolve(library, "curl_easy_init", &e.easyInit) &&
                     Resolve(library, "curl_easy_setopt", &e.easySetopt) &&
                     Resolve(library, "curl_easy_perform", &e.easyPerform) &&
                     Resolve(library, "curl_easy_getinfo", &e.easyGetinfo) &&
                     Resolve(library, "curl_easy_cleanup", &e.easyCleanup) &&
                     Resolve(library, "curl_easy_strerror", &e.easyStrerror) &&
                     Resolve(library, "curl_slist_append", &e.slistAppend) &&
                     Resolve(library, "curl_slist_free_all", &e.slistFreeAll) &&
                     Resolve(library, "curl_multi_init", &e.multiInit) &&
                     Resolve(library, "curl_multi_add_handle", &e.multiAddHandle) &&
                     Resolve(library, "curl_multi_remove_handle", &e.multiRemoveHandle) &&
                     Resolve(library, "curl_multi_perform", &e.multiPerform) &&
                     Resolve(library, "curl_multi_info_read", &e.multiInfoRead) &&
                     Resolve(library, "curl_multi_poll", &e.multiPoll) &&
                     Resolve(library, "curl_multi_wakeup", &e.multiWakeup) &&
                     Resolve(library, "curl_multi_cleanup", &e.multiCleanup);
    if (!all) {
        dlclose(library);
        return;
    }
    sEntries = e;
    // The library asks for its global set-up before any other call; with none asked for yet it
    // is the default one, as its own first easy handle would do.
    std::lock_guard<std::mutex> guard(sGlobalLock);
    sGlobalResult = sEntries.globalInit(sGlobalFlags >= 0 ? sGlobalFlags : CURL_GLOBAL_DEFAULT);
    sAvailable = sGlobalResult == CURLE_OK;
    // Kept loaded to the end of the process: handles and the TLS library's state live in it.
}

// Null when the library cannot be loaded (or its set-up failed): every entry then answers as
// the library does when it cannot make a handle.
const Entries* Library() {
    std::call_once(sLoadOnce, [] {
        Load();
        sLoaded.store(true, std::memory_order_release);
    });
    return sAvailable ? &sEntries : nullptr;
}

bool IsLoadedAndAvailable() { return sLoaded.load(std::memory_order_acquire) && sAvailable; }

} // namespace

bool IsLoaded() { return sLoaded.load(std::memory_order_acquire); }

// Declared here, the library's entries keep their C names (one function whatever the namespace)
// and see this file's helpers.
// The library's own declarations end their named parameters with an enumeration (the option, the
// information asked). Such an enumeration is an int, passed as an int, so the list starts after it
// as after an int; clang warns on every enumeration there all the same.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" {

CURLcode curl_global_init(long flags) {
    std::lock_guard<std::mutex> guard(sGlobalLock);
    if (!IsLoaded()) {
        // Done at the load, with these flags.
        sGlobalFlags = flags;
        return CURLE_OK;
    }
    return sAvailable ? sGlobalResult : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
    const auto* lib = Library();
    return lib ? lib->easyInit() : nullptr;
}

// One argument follows the option; its type is told by the option's number, as the library
// itself reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    const auto* lib = Library();
    if (!lib || !handle) return CURLE_BAD_FUNCTION_ARGUMENT;
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = lib->easySetopt(handle, option, va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = lib->easySetopt(handle, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using AnyFunction = void (*)();
        result = lib->easySetopt(handle, option, va_arg(args, AnyFunction));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = lib->easySetopt(handle, option, va_arg(args, curl_off_t));
    } else {
        result = lib->easySetopt(handle, option, va_arg(args, void*));
    }
    va_end(args);
    return result;
}

CURLcode curl_easy_perform(CURL* handle) {
    const auto* lib = Library();
    return lib && handle ? lib->easyPerform(handle) : CURLE_BAD_FUNCTION_ARGUMENT;
}

// Every kind of information is answered through a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    const auto* lib = Library();
    if (!lib || !handle) return CURLE_BAD_FUNCTION_ARGUMENT;
    va_list args;
    va_start(args, info);
    void* into = va_arg(args, void*);
    va_end(args);
    return lib->easyGetinfo(handle, info, into);
}

void curl_easy_cleanup(CURL* handle) {
    // A handle exists only once the library is loaded.
    if (handle && IsLoadedAndAvailable()) Library()->easyCleanup(handle);
}

const char* curl_easy_strerror(CURLcode code) {
    const auto* lib = Library();
    return lib ? lib->easyStrerror(code) : "the HTTP library (libcurl.so.4) could not be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    const auto* lib = Library();
    return lib ? lib->slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (list && IsLoadedAndAvailable()) Library()->slistFreeAll(list);
}

CURLM* curl_multi_init(void) {
    const auto* lib = Library();
    return lib ? lib->multiInit() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle) {
    const auto* lib = Library();
    return lib && multi ? lib->multiAddHandle(multi, handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle) {
    const auto* lib = Library();
    return lib && multi ? lib->multiRemoveHandle(multi, handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    const auto* lib = Library();
    return lib && multi ? lib->multiPerform(multi, running) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    const auto* lib = Library();
    if (!lib || !multi) {
        if (left) *left = 0;
        return nullptr;
    }
    return lib->multiInfoRead(multi, left);
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs, int* ready) {
    const auto* lib = Library();
    return lib && multi ? lib->multiPoll(multi, extra, count, timeoutMs, ready) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    const auto* lib = Library();
    return lib && multi ? lib->multiWakeup(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    if (!multi || !IsLoadedAndAvailable()) return CURLM_BAD_HANDLE;
    return Library()->multiCleanup(multi);
}

} // extern "C"

} // namespace Zazi::Vanta::CurlOnDemand
