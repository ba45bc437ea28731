// The block compressor's one entry the glyph cache calls, loaded from the library at the first
// glyph a compressed page takes (runtime/LibraryOnDemand.h). Linked, the library and the thread
// runtime it pulls in were mapped and started at every launch, and 0.3 MiB of their pages stayed
// resident, in a game whose pages are never compressed on this system.
#include "runtime/LibraryOnDemand.h"

#include <squish.h>

namespace squish {

__attribute__((visibility("hidden"))) void CompressMasked(u8 const* rgba, int mask, void* block, int flags,
                                                          float* metric) {
    // The library's name for this declaration, which its versioned file keeps.
    static auto* const entry = reinterpret_cast<decltype(&CompressMasked)>(
        Zazi::LibraryOnDemand::Entry("libsquish.so.0", "_ZN6squish14CompressMaskedEPKhiPviPf"));
    entry(rgba, mask, block, flags, metric);
}

} // namespace squish
