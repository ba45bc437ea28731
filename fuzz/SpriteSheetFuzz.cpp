// A sprite sheet as the frame cache reads it: the property list's bytes (XML or binary) become
// frames of a texture that has no pixels, in every layout the sheet names, with aliases and
// polygon meshes; every frame is looked up and copied, and the sheet removed again. The geometry
// texts the sheets carry are read on their own too: the whole input as one text, and each line.
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/RenderServices.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/PropertyList.h"
#include "palo/scene/GeometryFromText.h"
#include "palo/scene/SceneGraphServices.h"
#include "palo/scene/SpriteFrame.h"
#include "palo/scene/SpriteFrameCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void ReadGeometry(const kelvstl::string& text) {
    palo2d::RectFromString(text);
    palo2d::PointFromString(text);
    palo2d::SizeFromString(text);
    kelvstl::vector<kelvstl::string> fields;
    // A split either fails empty or gives exactly two non-empty fields.
    if (palo2d::splitBracedPair(text, fields) != (fields.size() == 2)) std::abort();
    if (!fields.empty() && (fields[0].empty() || fields[1].empty())) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        palo2d::SceneGraphServices::install();
        palo2d::RenderServices::install();
        return palo2d::DisplayLinkDirector::getInstance() != nullptr;
    }();
    if (!started) return 0;

    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadGeometry(kelvstl::string(text.c_str()));
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        ReadGeometry(kelvstl::string(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }

    palo2d::Value root;
    if (!palo2d::ReadPropertyList(data, size, &root) || root.getType() != palo2d::Value::Type::MAP) return 0;
    const palo2d::ValueMap& sheet = root.asValueMap();
    auto* texture = new palo2d::Texture2D();
    palo2d::SpriteFrameCache* cache = palo2d::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithDictionary(sheet, texture);
    const auto frames = sheet.find("frames");
    if (frames != sheet.end()) {
        for (const auto& entry : frames->second.asValueMap()) {
            palo2d::SpriteFrame* frame = cache->getSpriteFrameByName(entry.first);
            if (!frame) continue;
            const palo2d::PolygonInfo& info = frame->getPolygonInfo();
            // Every index of a mesh names one of its vertices.
            for (int i = 0; i < info.triangles.indexCount; ++i) {
                if (info.triangles.indices[i] >= info.triangles.vertCount) std::abort();
            }
            palo2d::SpriteFrame* copy = frame->clone();
            if (copy->getPolygonInfo().getVertCount() != info.getVertCount()) std::abort();
            const palo2d::ValueMap& fields = entry.second.asValueMap();
            const auto aliases = fields.find("aliases");
            if (aliases == fields.end()) continue;
            for (const palo2d::Value& alias : aliases->second.asValueVector()) cache->getSpriteFrameByName(alias.asString());
        }
    }
    cache->removeSpriteFramesFromDictionary(sheet);
    palo2d::SpriteFrameCache::destroyInstance();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    texture->release();
    return 0;
}
