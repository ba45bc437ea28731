// Geometries, images, primitives and vertex building of the Collada loader.
#include "engine3d/EngineLog.h"
#include "engine3d/scene/CColladaFileLoader.h"
#include "engine3d/scene/ColladaPrefabs.h"
#include "engine3d/scene/ColladaText.h"
#include "engine3d/scene/ExtensionReader.h"
#include "engine3d/scene/SMeshVertexMap.h"

#include <CMeshBuffer.h>
#include <IMeshCache.h>
#include <IMeshManipulator.h>
#include <ISceneManager.h>
#include <SAnimatedMesh.h>
#include <SMesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace Zazi::Engine3D {

using ColladaText::Is;
using ColladaText::WithoutHash;

namespace {

// Vertices are equal when positions, normals and texture coordinates differ by at most this
// much and the colours are the same.
constexpr float kMergeTolerance = 0.000001f;

// Differences up to the tolerance count as equal: 1.0 and 1.0000005 give 0, 1.0 and 1.00001 give
// -1. From 32 upwards neighbouring floats lie further apart than the tolerance, so there equality
// is exact.
int CompareWithin(float a, float b) {
    if (a < b - kMergeTolerance) return -1;
    if (a > b + kMergeTolerance) return 1;
    return 0;
}

// Corners written with the same indices give vertices equal to the bit, by far the most
// common case: they are found by hash before the ordered search within the tolerance.
struct VertexBits {
    // Three floats of position, three of normal, two texture coordinates and the colour, with no
    // padding, so memcmp compares values alone. 0.0 and -0.0 have different bits and miss here;
    // the ordered search then brings them together.
    uint32_t Words[9];
    explicit VertexBits(const irr::video::S3DVertex& v) {
        std::memcpy(Words, &v.Pos, 12);
        std::memcpy(Words + 3, &v.Normal, 12);
        std::memcpy(Words + 6, &v.TCoords, 8);
        Words[8] = v.Color.color;
    }
    bool operator==(const VertexBits& other) const { return std::memcmp(Words, other.Words, sizeof Words) == 0; }
};

struct VertexBitsHash {
    size_t operator()(const VertexBits& bits) const {
        uint64_t hash = 1469598103934665603ull;
        for (uint32_t word : bits.Words) hash = (hash ^ word) * 1099511628211ull;
        return static_cast<size_t>(hash);
    }
};

// The first field that differs by more than the tolerance decides, and the colour, compared
// exactly, comes last. When neither vertex is less than the other the map treats them as one, so
// positions 0.0000005 apart share an entry if the rest agrees.
struct VertexLess {
    bool operator()(const irr::video::S3DVertex& a, const irr::video::S3DVertex& b) const {
        const float left[8] = {a.Pos.X, a.Pos.Y, a.Pos.Z, a.Normal.X, a.Normal.Y, a.Normal.Z, a.TCoords.X, a.TCoords.Y};
        const float right[8] = {b.Pos.X, b.Pos.Y, b.Pos.Z, b.Normal.X, b.Normal.Y, b.Normal.Z, b.TCoords.X, b.TCoords.Y};
        for (int i = 0; i < 8; ++i) {
            const int order = CompareWithin(left[i], right[i]);
            if (order != 0) return order < 0;
        }
        return a.Color.color < b.Color.color;
    }
};

// The place of a name in the table is its code, so the order must stay in step with the kSemantic
// constants, and the loop bound with the table's length. VERTEX is 1, for example; an unknown name
// gives kSemanticNone.
uint32_t SemanticCode(const char* text) {
    static constexpr const char* kNames[] = {"POSITION", "VERTEX", "NORMAL",  "TEXCOORD", "UV",
                                             "TANGENT",  "IMAGE",  "TEXTURE", "COLOR"};
    for (uint32_t i = 0; i < 9; ++i)
        if (Is(text, kNames[i])) return i;
    return kSemanticNone;
}

// Cuts the fraction off, where the effects' colours are rounded: 0.5 gives 127 and 1.0 gives 255.
// Values of 0 or less, NaN and products too large for 32 bits give 0, which keeps the conversion
// defined.
uint32_t ColorByte(float value) {
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f) || scaled >= 4294967296.0f) return 0;
    return static_cast<uint32_t>(scaled) & 0xFFu;
}

bool IsTexcoord(uint32_t semantic) { return semantic == kSemanticTexcoord || semantic == kSemanticUV; }

// One corner's values of one input: false when an index points outside the polygon's list or
// past the end of the source's data.
class CornerReader {
public:
    CornerReader(const std::vector<int32_t>& polygon, bool zUp) : mPolygon(polygon), mZUp(zUp) {}

    // The data index of the corner starting at start for the input, with components values.
    bool Locate(size_t start, uint32_t offset, const SColladaInputEntry& input, uint32_t components, size_t& at) const {
        // With three indices per corner, the corner starting at 6 and offset 1 read place 7. If
        // the index there is 5 and the stride 3, the values begin at 15, and three components need
        // a source of at least 18 numbers. The sums run in 64 bits, so large indices cannot wrap
        // round to a small place.
        const uint64_t position = static_cast<uint64_t>(start) + offset;
        if (position >= mPolygon.size()) return false;
        const int32_t index = mPolygon[position];
        if (index < 0) return false;
        const uint64_t first = static_cast<uint64_t>(index) * input.Stride;
        if (first + components > input.Data->size()) return false;
        at = static_cast<size_t>(first);
        return true;
    }

    bool Apply(size_t start, uint32_t offset, const SColladaInputEntry& input, irr::core::vector3df& pos,
               irr::core::vector3df& normal, irr::core::vector2df* tcoords, irr::video::SColor& color) const {
        // An input without data or with an unknown meaning succeeds and leaves the vertex's
        // starting values, so false is kept for a bad index, which makes the caller give up the
        // primitive.
        if (!input.Data || input.Semantic >= kSemanticNone) return true;
        const std::vector<float>& d = *input.Data;
        size_t i = 0;
        switch (input.Semantic) {
        case kSemanticPosition:
        case kSemanticVertex:
        case kSemanticNormal: {
            if (!Locate(start, offset, input, 3, i)) return false;
            irr::core::vector3df& out = input.Semantic == kSemanticNormal ? normal : pos;
            out.X = d[i];
            // Both branches turn the document's right-handed axes into the engine's left-handed
            // ones with Y up: a Z-up point (1, 2, 3) becomes (1, 3, 2) by exchanging two axes, a
            // Y-up one becomes (1, 2, -3). Normals go the same way.
            if (mZUp) {
                out.Z = d[i + 1];
                out.Y = d[i + 2];
            } else {
                out.Y = d[i + 1];
                out.Z = -d[i + 2];
            }
            return true;
        }
        case kSemanticTexcoord:
        case kSemanticUV:
            if (!Locate(start, offset, input, 2, i)) return false;
            // The vertical coordinate is turned over, 0.25 to 0.75, because the document counts
            // from the bottom of the image and the engine from the top.
            if (tcoords) *tcoords = irr::core::vector2df(d[i], 1.0f - d[i + 1]);
            return true;
        case kSemanticColor: {
            // A source of three components per colour has no alpha: it is opaque, rather than
            // taking the next colour's red.
            const uint32_t components = input.Stride >= 4 ? 4 : 3;
            if (!Locate(start, offset, input, components, i)) return false;
            const uint32_t alpha = components == 4 ? ColorByte(d[i + 3]) : 255u;
            color.color = alpha << 24 | ColorByte(d[i]) << 16 | ColorByte(d[i + 1]) << 8 | ColorByte(d[i + 2]);
            return true;
        }
        default:
            return true;
        }
    }

private:
    const std::vector<int32_t>& mPolygon;
    bool mZUp;
};

const char kIndexPastSource[] = "COLLADA Warning, index past the end of its source";
const char kShortGroup[] = "COLLADA Warning, primitive ends with a short group of corners";
const char kTooManyVertices[] = "COLLADA Warning, primitive has more vertices than 16-bit indices reach";

} // namespace

// Reads one geometry into a mesh with a buffer per accepted primitive. parsePrimitive uses the
// sources and the vertices declaration as soon as it is called, so they must stand before the
// primitives in the document. At the end the mesh goes to the side file reader, to the first-mesh
// slot or the mesh cache, and to a prefab, before the references from new are dropped.
void CColladaFileLoader::parseGeometry(XmlReader* reader) {
    const std::string id = readElementId(reader);
    auto* animated = new irr::scene::SAnimatedMesh();
    auto* mesh = new irr::scene::SMesh();
    animated->addMesh(mesh);
    std::vector<SColladaSourceEntry> sources;
    // Holds one table per mesh buffer, in the buffers' order; parsePrimitive adds both together.
    auto* vertexMap = new SMeshVertexMap();
    bool readArray = false;

    if (!reader->isEmptyElement()) {
        while (reader->read()) {
            const irr::io::EXML_NODE type = reader->getNodeType();
            const char* name = reader->getNodeName();
            if (type == irr::io::EXN_ELEMENT_END) {
                if (Is(name, "geometry")) break;
                continue;
            }
            if (type == irr::io::EXN_TEXT) {
                // The count fixed the size when the array was opened, so numbers beyond it are
                // ignored. The flag falls with the first text, so that white space between later
                // elements does not overwrite the values.
                if (readArray && !sources.empty()) {
                    std::vector<float>& values = sources.back().Values;
                    const char* at = reader->getNodeData();
                    const char* end = at + std::strlen(at);
                    bool any = false;
                    for (float& value : values) value = ColladaText::NextFloat(at, end, any);
                }
                readArray = false;
                continue;
            }
            if (type != irr::io::EXN_ELEMENT) continue;
            if (Is(name, "mesh")) {
            } else if (Is(name, "source")) {
                sources.emplace_back();
                sources.back().Id = readElementId(reader);
            } else if (Is(name, "array") || Is(name, "float_array") || Is(name, "int_array")) {
                if (sources.empty()) continue;
                SColladaSourceEntry& source = sources.back();
                source.ArrayName = readElementId(reader);
                // A count beyond the document's size cannot be backed by its numbers.
                const int64_t count = std::clamp<int64_t>(reader->getAttributeValueAsInt("count"), 0,
                                                          static_cast<int64_t>(mDocumentSize));
                source.Values.assign(static_cast<size_t>(count), 0.0f);
                const char* kind = reader->getAttributeValue("type");
                readArray = !reader->isEmptyElement() &&
                            (Is(kind, "float") || Is(kind, "int") || Is(name, "float_array") || Is(name, "int_array"));
            } else if (Is(name, "accessor")) {
                SAccessor accessor;
                accessor.Count = reader->getAttributeValueAsInt("count");
                accessor.Offset = reader->getAttributeValueAsInt("offset");
                accessor.Stride = reader->getAttributeValueAsInt("stride");
                // An absent stride reads as 0 and takes the format's default of 1. A negative one
                // is kept and makes parsePrimitive ignore the input that names this source.
                if (accessor.Stride == 0) accessor.Stride = 1;
                // An empty accessor has no params; reading them would run to the document's end.
                if (reader->isEmptyElement())
                    mParamEntries.clear();
                else
                    parseParamList(reader, "accessor");
                if (!sources.empty()) {
                    accessor.Parameters = mParamEntries;
                    sources.back().Accessors.push_back(std::move(accessor));
                }
            } else if (Is(name, "vertices")) {
                // Leaves the declaration in mInputEntries, where parsePrimitive picks it up;
                // another parseInputList call in between would replace it.
                parseInputList(reader, "vertices");
            } else if (Is(name, "polygons") || Is(name, "polylist") || Is(name, "triangles")) {
                parsePrimitive(reader, sources, mesh, vertexMap, id);
            } else if (Is(name, "double_sided")) {
                int32_t sides = 0;
                parseIntsInElement(reader, &sides, 1);
                if (sides != 0) animated->setMaterialFlag(irr::video::EMF_BACK_FACE_CULLING, false);
            } else if (Is(name, "technique_common") || Is(name, "technique") || Is(name, "extra")) {
            } else {
                Log("COLLADA loader warning: Wrong tag usage found in geometry", name, irr::ELL_WARNING);
                skipElement(reader, true);
            }
        }
    }
    mesh->recalculateBoundingBox();
    animated->recalculateBoundingBox();
    animated->setAnimationSpeed(30.0f);

    // The side file reader gets the id without its ending: Box-lib is registered as Box. An id
    // that consists of the ending alone is kept. The cache name and the prefab use the full id.
    std::string registered = id;
    if (registered.size() > 4 && registered.compare(registered.size() - 4, 4, "-lib") == 0)
        registered.resize(registered.size() - 4);
    mSideFileReader->registerGeometry(registered, mesh, vertexMap);

    irr::io::path cacheName = mSourceFileName;
    cacheName += "#";
    cacheName += id.c_str();
    // The first geometry is held by the loader instead of going into the cache, with an extra
    // reference so that it outlives the drop at the end; a mesh left there before is released.
    // Later ones are cached under the file name, # and id.
    if (mMeshCount > 0) {
        if (mSceneManager) mSceneManager->getMeshCache()->addMesh(cacheName, animated);
    } else {
        mFirstMeshName = cacheName;
        if (mFirstMesh) mFirstMesh->drop();
        mFirstMesh = animated;
        mFirstMesh->grab();
    }
    ++mMeshCount;

    addGeometryMesh(id, mesh);
    if (!mMakeSceneNodes && !mResultMesh) {
        mResultMesh = animated;
        mResultMesh->grab();
    }
    mesh->drop();
    animated->drop();
}

// Gives the mesh to the geometry prefab that bears the id, if there is one, and otherwise makes
// one. The cast singles out geometry prefabs, so a prefab of another kind with the same id is
// passed over. The reference from new passes to the list.
void CColladaFileLoader::addGeometryMesh(const std::string& id, irr::scene::SMesh* mesh) {
    for (IColladaPrefab* prefab : mPrefabList) {
        auto* geometry = dynamic_cast<CGeometryPrefab*>(prefab);
        if (geometry && id == geometry->getPrefabId().c_str()) {
            geometry->Mesh = mesh;
            return;
        }
    }
    auto* geometry = new CGeometryPrefab(id.c_str());
    geometry->Mesh = mesh;
    mPrefabList.push_back(geometry);
}

void CColladaFileLoader::parseImage(XmlReader* reader) {
    mImageEntries.emplace_back();
    SColladaImageEntry& image = mImageEntries.back();
    image.Id = readElementId(reader);
    image.Height = static_cast<uint32_t>(std::max(0, reader->getAttributeValueAsInt("height")));
    image.Width = static_cast<uint32_t>(std::max(0, reader->getAttributeValueAsInt("width")));
    if (mVersion < 10400) {
        image.Source = ColladaText::Trimmed(reader->getAttributeValue("source"));
        image.SourceIsFileName = true;
        return;
    }
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        const char* name = reader->getNodeName();
        if (type == irr::io::EXN_ELEMENT_END) {
            if (Is(name, "init_from") || Is(name, "image")) return;
            continue;
        }
        if (type != irr::io::EXN_ELEMENT) continue;
        if (Is(name, "asset") || Is(name, "extra")) {
            skipElement(reader, false);
        } else if (Is(name, "init_from") || Is(name, "data")) {
            // This flag tells lookupTexture whether Source is a file name or pixel digits. Source
            // is emptied first, and one that stays empty makes lookupTexture try the name as a
            // parameter.
            image.SourceIsFileName = Is(name, "init_from");
            image.Source.clear();
            if (reader->isEmptyElement()) continue;
            if (!reader->read()) return;
            if (reader->getNodeType() == irr::io::EXN_TEXT) {
                image.Source = ColladaText::Trimmed(reader->getNodeData());
            } else if (reader->getNodeType() == irr::io::EXN_ELEMENT_END) {
                return;
            }
        }
    }
}

void CColladaFileLoader::parseInput(XmlReader* reader, std::vector<SColladaInputEntry>& list) {
    SColladaInputEntry input;
    input.Semantic = SemanticCode(reader->getAttributeValue("semantic"));
    const char* source = reader->getAttributeValue("source");
    input.Source = source ? source : "";
    if (reader->getAttributeValue("offset"))
        input.Offset = static_cast<uint32_t>(reader->getAttributeValueAsInt("offset"));
    else
        input.Offset = static_cast<uint32_t>(reader->getAttributeValueAsInt("idx"));
    input.Set = static_cast<uint32_t>(reader->getAttributeValueAsInt("set"));
    list.push_back(std::move(input));
}

void CColladaFileLoader::parseInputList(XmlReader* reader, const char* parentName) {
    // Cleared before the test for an empty element, so that an empty list does not leave the
    // previous parent's inputs in place.
    mInputEntries.clear();
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        if (type == irr::io::EXN_ELEMENT_END && Is(reader->getNodeName(), parentName)) return;
        if (type == irr::io::EXN_ELEMENT && Is(reader->getNodeName(), "input")) parseInput(reader, mInputEntries);
    }
}

// Works in stages: gather inputs and index lists up to the closing tag, tie the inputs to their
// sources, build a buffer in one of two vertex layouts, colour it by its material, then register
// and add it. Until the last stage the buffer is held by this method alone, so an early return
// after its creation drops it and leaves mesh, bindings and vertexMap unchanged.
void CColladaFileLoader::parsePrimitive(XmlReader* reader, std::vector<SColladaSourceEntry>& sources,
                                        irr::scene::SMesh* mesh, SMeshVertexMap* vertexMap,
                                        const std::string& geometryId) {
    const char* materialText = reader->getAttributeValue("material");
    const std::string material = materialText ? materialText : "";
    const std::string type = reader->getNodeName();
    const bool isPolygons = type == "polygons";

    std::vector<SColladaInputEntry> inputs;
    uint32_t inputCount = 0;
    uint32_t maxOffset = 0;
    // Set instead of returning at once, so that the reader is still taken to the primitive's
    // closing tag.
    bool rejected = false;
    std::vector<std::vector<int32_t>> polygons;
    std::vector<int32_t> vcount;
    bool expectPolygon = false;
    bool expectCounts = false;

    if (!reader->isEmptyElement()) {
        while (reader->read()) {
            const irr::io::EXML_NODE nodeType = reader->getNodeType();
            const char* name = reader->getNodeName();
            if (nodeType == irr::io::EXN_ELEMENT) {
                if (Is(name, "input")) {
                    parseInput(reader, inputs);
                    const size_t self = inputs.size() - 1;
                    if (inputs[self].Semantic == kSemanticVertex) {
                        if (mInputEntries.empty()) {
                            Log("COLLADA Warning, vertex input without a vertex declaration", geometryId.c_str(),
                                irr::ELL_WARNING);
                            rejected = true;
                        } else {
                            // The VERTEX input stands for the whole vertices declaration: it takes
                            // over the first declared source, and a copy of each further declared
                            // input is appended. A declaration of POSITION and NORMAL thus makes
                            // two inputs out of one.
                            inputs[self].Source = mInputEntries.front().Source;
                            for (size_t j = 1; j < mInputEntries.size(); ++j) {
                                SColladaInputEntry copy = mInputEntries[j];
                                copy.Source = WithoutHash(copy.Source.c_str());
                                maxOffset = std::max(maxOffset, copy.Offset);
                                ++inputCount;
                                inputs.push_back(std::move(copy));
                            }
                        }
                    }
                    inputs[self].Source = WithoutHash(inputs[self].Source.c_str());
                    maxOffset = std::max(maxOffset, inputs[self].Offset);
                    ++inputCount;
                } else if (Is(name, "p")) {
                    polygons.emplace_back();
                    expectPolygon = !reader->isEmptyElement();
                } else if (Is(name, "vcount")) {
                    expectCounts = !reader->isEmptyElement();
                }
            } else if (nodeType == irr::io::EXN_ELEMENT_END) {
                if (Is(name, "p")) {
                    expectPolygon = false;
                } else if (Is(name, "vcount")) {
                    expectCounts = false;
                } else if (type == name) {
                    break;
                }
            } else if (nodeType == irr::io::EXN_TEXT) {
                if (expectCounts) {
                    ColladaText::AppendInts(reader->getNodeData(), vcount);
                    expectCounts = false;
                } else if (expectPolygon && !polygons.empty()) {
                    std::vector<int32_t>& polygon = polygons.back();
                    // Without counts the indices are kept as written. Counts are used up by the
                    // first index list that follows them.
                    if (vcount.empty()) {
                        ColladaText::AppendInts(reader->getNodeData(), polygon);
                    } else {
                        // Each counted polygon becomes a fan of triangles here. A corner is one
                        // index per offset, the same width the vertices are built with.
                        const uint64_t width = static_cast<uint64_t>(maxOffset) + 1;
                        const char* at = reader->getNodeData();
                        const char* end = at + std::strlen(at);
                        std::vector<int32_t> corners;
                        // A count of 4 with width 2 takes eight indices and writes corners 0, 1, 2
                        // and 0, 2, 3, twelve indices in all. Counts of 0 or less take none, and
                        // fewer than three corners give no triangle.
                        for (int32_t count : vcount) {
                            corners.clear();
                            const uint64_t wanted = count > 0 ? static_cast<uint64_t>(count) * width : 0;
                            // Falls when the text runs out, which ends a count far larger than the
                            // data early. A corner cut short is lost in the division below, and
                            // the remaining counts are dropped.
                            bool any = true;
                            for (uint64_t n = 0; n < wanted; ++n) {
                                const int32_t value = ColladaText::NextInt(at, end, any);
                                if (!any) break;
                                corners.push_back(value);
                            }
                            const size_t corner = static_cast<size_t>(width);
                            const size_t cornerCount = corners.size() / corner;
                            for (size_t k = 1; k + 1 < cornerCount; ++k) {
                                polygon.insert(polygon.end(), corners.begin(), corners.begin() + corner);
                                polygon.insert(polygon.end(), corners.begin() + k * corner, corners.begin() + (k + 2) * corner);
                            }
                            if (!any) break;
                        }
                        vcount.clear();
                    }
                    expectPolygon = false;
                }
            }
        }
    }

    // Data points into sources, which must stay unchanged while this method runs. An input whose
    // source is missing or lacks a usable accessor is muted and not fatal: CornerReader passes
    // over it and the vertices keep their starting values.
    for (SColladaInputEntry& input : inputs) {
        auto source = std::find_if(sources.begin(), sources.end(),
                                   [&](const SColladaSourceEntry& entry) { return entry.Id == input.Source; });
        if (source == sources.end()) {
            Log("COLLADA Warning, polygon input source not found", input.Source.c_str(), irr::ELL_WARNING);
            input.Semantic = kSemanticNone;
        } else if (source->Accessors.empty() || source->Accessors.front().Stride < 0) {
            Log("COLLADA Warning, polygon input source has no accessor", input.Source.c_str(), irr::ELL_WARNING);
            input.Semantic = kSemanticNone;
        } else {
            input.Data = &source->Values;
            input.Stride = static_cast<uint32_t>(source->Accessors.front().Stride);
        }
    }
    if (rejected || inputCount == 0 || polygons.empty()) return;

    const std::vector<SColladaInputEntry>& declaration = mInputEntries;
    uint32_t texCount = 0;
    size_t second = declaration.size();
    bool hasNormals = false;
    // The vertices declaration decides the layout. For POSITION, TEXCOORD, TEXCOORD the count
    // reaches 2 at j = 2, and second keeps that place; a third set leaves it alone. With fewer
    // than two sets, second stays past the end.
    for (size_t j = 0; j < declaration.size(); ++j) {
        if (IsTexcoord(declaration[j].Semantic) && ++texCount == 2) second = j;
        if (declaration[j].Semantic == kSemanticNormal) hasNormals = true;
    }

    const size_t width = static_cast<size_t>(maxOffset) + 1;
    // Gets the buffer's vertex number for each corner, in the order of the index lists, and ends
    // up in vertexMap.
    std::vector<uint32_t> table;
    irr::scene::IMeshBuffer* buffer = nullptr;
    bool bad = false;
    bool shortGroup = false;

    if (texCount < 2) {
        auto* built = new irr::scene::SMeshBuffer();
        buffer = built;
        // Two indexes over the same vertices: exact is asked first, by bits, and merged then finds
        // vertices equal within the tolerance. The key in merged is the vertex as first seen.
        std::map<irr::video::S3DVertex, irr::u16, VertexLess> merged;
        std::unordered_map<VertexBits, irr::u16, VertexBitsHash> exact;
        std::vector<irr::u16> corners;
        for (const std::vector<int32_t>& polygon : polygons) {
            const CornerReader corner(polygon, mZUp);
            corners.clear();
            for (size_t s = 0; s < polygon.size() && !bad; s += width) {
                irr::video::S3DVertex vertex(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, irr::video::SColor(0xFFFFFFFFu), 0.0f, 0.0f);
                for (const SColladaInputEntry& input : inputs) {
                    if (!corner.Apply(s, input.Offset, input, vertex.Pos, vertex.Normal, &vertex.TCoords, vertex.Color)) {
                        bad = true;
                        break;
                    }
                }
                if (bad) break;
                const VertexBits bits(vertex);
                auto same = exact.find(bits);
                if (same != exact.end()) {
                    corners.push_back(same->second);
                    continue;
                }
                auto found = merged.lower_bound(vertex);
                // lower_bound gives the first entry not less than the vertex; if the vertex is not
                // less than that entry either, the two count as equal and share a number.
                if (found == merged.end() || merged.key_comp()(vertex, found->first)) {
                    if (built->Vertices.size() >= 65536) {
                        Log(kTooManyVertices, geometryId.c_str(), irr::ELL_WARNING);
                        buffer->drop();
                        return;
                    }
                    // The size before the push_back is the new vertex's number, so the two lines
                    // must keep this order. The bits are then noted in exact, also for a vertex
                    // merged into another, so the next corner like it skips the search.
                    found = merged.emplace_hint(found, vertex, static_cast<irr::u16>(built->Vertices.size()));
                    built->Vertices.push_back(vertex);
                }
                exact.emplace(bits, found->second);
                corners.push_back(found->second);
            }
            if (bad) break;
            const size_t n = corners.size();
            if (isPolygons && n > 3) {
                // A fan around corner 0 in reverse order: four corners give 0, 3, 2 and 0, 2, 1. n
                // is above 3 here, so the unsigned n - 2 does not wrap.
                for (size_t j = n - 2; j >= 1; --j) {
                    built->Indices.push_back(corners[0]);
                    built->Indices.push_back(corners[j + 1]);
                    built->Indices.push_back(corners[j]);
                }
            } else {
                // Cut by threes, last corner first: 0, 1, 2 is written as 2, 1, 0. One or two
                // corners left over stay as vertices without a triangle and cause the warning.
                size_t i = 0;
                for (; i + 2 < n; i += 3) {
                    built->Indices.push_back(corners[i + 2]);
                    built->Indices.push_back(corners[i + 1]);
                    built->Indices.push_back(corners[i]);
                }
                if (i < n) shortGroup = true;
            }
            table.insert(table.end(), corners.begin(), corners.end());
        }
    } else {
        auto* built = new irr::scene::SMeshBufferLightMap();
        buffer = built;
        for (const std::vector<int32_t>& polygon : polygons) {
            const CornerReader corner(polygon, mZUp);
            const size_t base = built->Vertices.size();
            // Each corner gets a vertex of its own in this layout, with no merging, so the number
            // can be checked before building. The division rounds up to match the steps of the
            // loop: 7 indices at width 3 make 3 corners. A base of 65530 with 6 more still fits,
            // as the last number is 65535.
            const size_t m = (polygon.size() + width - 1) / width;
            if (base + m > 65536) {
                Log(kTooManyVertices, geometryId.c_str(), irr::ELL_WARNING);
                buffer->drop();
                return;
            }
            for (size_t s = 0; s < polygon.size() && !bad; s += width) {
                irr::video::S3DVertex2TCoords vertex;
                vertex.Pos.set(0.0f, 0.0f, 0.0f);
                vertex.Normal.set(0.0f, 0.0f, 0.0f);
                vertex.Color = irr::video::SColor(0x64FFFFFFu);
                vertex.TCoords.set(0.0f, 0.0f);
                vertex.TCoords2.set(0.0f, 0.0f);
                // The declaration gives the offset, the primitive's input at the same place the
                // rest; places the primitive lacks give nothing.
                for (size_t j = 0; j < declaration.size() && j < inputs.size(); ++j) {
                    const SColladaInputEntry& input = inputs[j];
                    irr::core::vector2df* tcoords = j == second ? &vertex.TCoords2 : &vertex.TCoords;
                    if (!corner.Apply(s, declaration[j].Offset, input, vertex.Pos, vertex.Normal, tcoords, vertex.Color)) {
                        bad = true;
                        break;
                    }
                }
                if (!bad) built->Vertices.push_back(vertex);
            }
            if (bad) break;
            const size_t count = built->Vertices.size() - base;
            if (isPolygons) {
                // A fan in forward order: with base 10 and four corners it gives 10, 11, 12 and
                // 10, 12, 13.
                for (size_t t = 0; t + 2 < count; ++t) {
                    built->Indices.push_back(static_cast<irr::u16>(base));
                    built->Indices.push_back(static_cast<irr::u16>(base + t + 1));
                    built->Indices.push_back(static_cast<irr::u16>(base + t + 2));
                }
                if (count < 3) shortGroup = true;
            } else {
                // A list of triangles is cut by threes, as the one-set layout does.
                size_t i = 0;
                for (; i + 2 < count; i += 3) {
                    built->Indices.push_back(static_cast<irr::u16>(base + i));
                    built->Indices.push_back(static_cast<irr::u16>(base + i + 1));
                    built->Indices.push_back(static_cast<irr::u16>(base + i + 2));
                }
                if (i < count) shortGroup = true;
            }
            for (size_t k = 0; k < count; ++k) table.push_back(static_cast<uint32_t>(base + k));
        }
    }
    if (bad) {
        Log(kIndexPastSource, geometryId.c_str(), irr::ELL_WARNING);
        buffer->drop();
        return;
    }
    if (shortGroup) Log(kShortGroup, geometryId.c_str(), irr::ELL_WARNING);

    // The primitive's symbol is tried as a material id; parseBindMaterial can replace the material
    // later. The diffuse colour is multiplied into the vertex colours, per channel out of 255: 128
    // by 128 gives 64, and white takes on the diffuse as it is. If nothing is found the buffer
    // keeps its default material and its colours.
    if (SColladaMaterialEntry* entry = resolveMaterial(material)) {
        buffer->getMaterial() = entry->Mat;
        const irr::video::SColor diffuse = entry->Mat.DiffuseColor;
        const bool twoSets = buffer->getVertexType() == irr::video::EVT_2TCOORDS;
        for (irr::u32 v = 0; v < buffer->getVertexCount(); ++v) {
            irr::video::SColor& color = twoSets ? static_cast<irr::video::S3DVertex2TCoords*>(buffer->getVertices())[v].Color
                                                : static_cast<irr::video::S3DVertex*>(buffer->getVertices())[v].Color;
            color.set(color.getAlpha() * diffuse.getAlpha() / 255, color.getRed() * diffuse.getRed() / 255,
                      color.getGreen() * diffuse.getGreen() / 255, color.getBlue() * diffuse.getBlue() / 255);
        }
    }

    const std::string key = geometryId + "/" + material;
    auto binding = mBindingMap.find(key);
    // Primitives of one geometry with the same symbol share a list, so one instance_material
    // reaches them together. parseBindMaterial builds the same key, so the two must change
    // together.
    if (binding == mBindingMap.end()) {
        binding = mBindingMap.emplace(key, static_cast<uint32_t>(mBindingLists.size())).first;
        mBindingLists.emplace_back();
    }
    // No reference is taken here; the one the mesh takes below keeps the buffer alive.
    mBindingLists[binding->second].push_back(buffer);

    if (!hasNormals && mSceneManager) mSceneManager->getMeshManipulator()->recalculateNormals(buffer, true, false);
    buffer->recalculateBoundingBox();
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    // Added in step with the mesh buffer, so table i belongs to buffer i; the early returns add
    // neither.
    vertexMap->Tables.push_back(std::move(table));
}

} // namespace Zazi::Engine3D
