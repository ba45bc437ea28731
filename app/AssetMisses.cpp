/*
 * Counts and logs each reported miss, then hands it to the listener if one is set. Report is the
 * one way in for a miss; CheckStringId comes before it for strings and calls it only when the
 * loaded string file lacks the id. The listener and count are plain globals without a lock.
 */
#include "app/AssetMisses.h"

#include "data/strings/StringManager.h"
#include "runtime/Trace.h"

#include <cstring>

namespace Zazi::RivoriApp::AssetMisses {

namespace {

Listener gListener = nullptr;
void* gListenerContext = nullptr;
uint32_t gCount = 0;

} // namespace

void SetListener(Listener listener, void* context) {
    gListener = listener;
    // Removing the listener drops its context too, so no stale pointer stays behind.
    gListenerContext = listener ? context : nullptr;
}

void Report(Kind kind, const char* name, int32_t layer) {
    ++gCount;
    ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriApp", 0, "Missing asset (%s): %s on layer %d", KindName(kind),
               name ? name : "", static_cast<int>(layer));
    // A null name reaches the listener as an empty text.
    if (gListener) gListener(kind, name ? name : "", layer, gListenerContext);
}

uint32_t GetCount() { return gCount; }

void CheckStringId(const char* id) {
    if (!id || std::strncmp(id, "STRID_", 6) != 0) return;
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    if (!strings || strings->GetLanguage() == StringPackager::kNoLanguage) return;
    // A string belongs to no draw layer, hence -1.
    if (!strings->HasString(kelvstl::string(id))) Report(Kind::kString, id, -1);
}

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::kImage: return "image";
    case Kind::kImageOutsideLayerAtlas: return "image outside its layer's atlas";
    case Kind::kTexture: return "texture";
    case Kind::kMesh: return "mesh";
    case Kind::kStaticPicture: return "Static picture";
    case Kind::kScenePart: return "scene part";
    case Kind::kString: return "string";
    }
    return "asset";
}

} // namespace Zazi::RivoriApp::AssetMisses
