#include "runtime/LibraryOnDemand.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace Zazi::LibraryOnDemand {

void* Entry(const char* library, const char* name) {
    // The loader counts the opens of a library it holds; every entry's one open keeps it loaded to
    // the end of the process, where its handles and state live.
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    void* entry = handle ? dlsym(handle, name) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "vududa: %s: %s\n", library, dlerror());
        std::abort();
    }
    return entry;
}

} // namespace Zazi::LibraryOnDemand
