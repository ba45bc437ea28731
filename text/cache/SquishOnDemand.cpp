// The block compressor's one entry the glyph cache calls, loaded from the library at the first
// glyph a compressed page takes. Linked, the library and the thread runtime it pulls in were
// mapped and started at every launch, and 0.3 MiB of their pages stayed resident, in a game whose
// pages are never compressed on this system; the library's only other user is the compressed
// page's colour half.
//
// The entry keeps the library's own declaration (squish.h), so the cache calls it as it would
// call the linked library. It is hidden, so that the library's own calls stay inside it.
#include <squish.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

void* Entry(const char* name) {
    // The library's own name as the linked program asked for it.
    static void* const library = dlopen("libsquish.so.0", RTLD_NOW | RTLD_LOCAL);
    void* entry = library ? dlsym(library, name) : nullptr;
    if (!entry) {
        // A linked program would not have started without it; one that loads it late stops at
        // the first block it cannot make rather than show a page of wrong colours.
        std::fprintf(stderr, "vududa: libsquish.so.0: %s\n", dlerror());
        std::abort();
    }
    return entry;
}

} // namespace

namespace squish {

__attribute__((visibility("hidden"))) void CompressMasked(u8 const* rgba, int mask, void* block, int flags,
                                                          float* metric) {
    // The library's name for this declaration, which its versioned file keeps.
    static auto* const entry = reinterpret_cast<decltype(&CompressMasked)>(Entry("_ZN6squish14CompressMaskedEPKhiPviPf"));
    entry(rgba, mask, block, flags, metric);
}

} // namespace squish
