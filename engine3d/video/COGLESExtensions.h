#pragma once
// Answers both GL ES drivers give alike from their extension tables. The tables differ (the
// two APIs list other extensions, so the same name has another index): Handler is the
// driver's extension handler, with hasExtension and the table's names.
#include "engine3d/video/EngineFormats.h"

#include <cstdint>
#include <string>

namespace Zazi::Engine3D::GlesExtensions {

// Marks the table's names that a GL extension string (names separated by spaces) lists, each
// compared whole; every name read is logged.
void MarkAvailable(const std::string& extensions, const char* const* names, int count, bool* available);

// Our own texture features: compressed formats the context takes.
template <class Handler>
bool QueryExtFeature(const Handler& handler, int32_t feature) {
    if (feature == kFeaturePVRTCTextures) return handler.hasExtension(Handler::kIMG_texture_compression_pvrtc);
    if (feature == kFeatureATCTextures) return handler.hasExtension(Handler::kAMD_compressed_ATC_texture);
    return false;
}

// Any of the vendors' BGRA texture extensions lets textures go up in the engine's byte order.
template <class Handler>
bool HasBGRA(const Handler& handler) {
    return handler.hasExtension(Handler::kIMG_texture_format_BGRA8888) ||
           handler.hasExtension(Handler::kEXT_texture_format_BGRA8888) ||
           handler.hasExtension(Handler::kAPPLE_texture_format_BGRA8888);
}

} // namespace Zazi::Engine3D::GlesExtensions
