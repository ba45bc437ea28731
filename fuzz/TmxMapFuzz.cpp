// TMX tile-map text read into its description records, as the tile map node reads it: a map that
// is taken must give every layer width x height readable cells, and every tile rectangle of a
// tileset must lie inside its picture.
#include "palo/scene3d/TMXXMLParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void TmxCheck(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    auto* info = new palo2d::TMXMapInfo();
    // The folder does not exist: external tilesets are skipped, and names that would leave it
    // refuse the map.
    const bool taken =
        info->initWithXML(kelvstl::string(reinterpret_cast<const char*>(data), size), "/nonexistent-tmx-folder");
    if (taken) {
        uint64_t sum = 0;
        for (palo2d::TMXLayerInfo* layer : info->layers) {
            TmxCheck(layer->tiles != nullptr);
            const size_t count = size_t(layer->layerSize.width) * size_t(layer->layerSize.height);
            TmxCheck(int64_t(count) <= palo2d::kTMXMaxLayerCells);
            for (size_t i = 0; i < count; ++i) {
                sum += layer->tiles[i];
                for (palo2d::TMXTilesetInfo* tileset : info->tilesets) {
                    tileset->imageSize = palo2d::Size(64, 48);
                    const palo2d::Rect rect = tileset->rectForGid(layer->tiles[i]);
                    if (rect.size.width <= 0.0f) continue;
                    TmxCheck(rect.origin.x >= 0.0f && rect.origin.x + rect.size.width <= 64.0f);
                    TmxCheck(rect.origin.y >= 0.0f && rect.origin.y + rect.size.height <= 48.0f);
                }
                if (i > 4096) break;
            }
        }
        TmxCheck(sum != 0xffffffffffffffffull);
    }
    info->release();
    return 0;
}
