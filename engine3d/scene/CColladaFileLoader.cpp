/*
 * Turns a COLLADA document into a mesh and, if the scene manager asks for it, into scene nodes.
 * createMesh checks the bytes, makes a reader and hands it to parseRoot, which passes each section
 * to its parser. The parsers read forward only and share lists on the loader: prefabs, materials,
 * textures and bindings found early are looked up by id later. A prefab describes a node, light or
 * camera that instances can place any number of times. The version and the up axis steer how later
 * elements are read, and clearLoadState empties the lists so that nothing carries over into the
 * next document.
 */
#include "engine3d/scene/CColladaFileLoader.h"

#include "engine3d/EngineLog.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/io/MemoryReadFile.h"
#include "engine3d/io/XmlMarkup.h"
#include "engine3d/scene/ColladaAnimation.h"
#include "engine3d/scene/ColladaPrefabs.h"
#include "engine3d/scene/ColladaText.h"
#include "engine3d/scene/ExtensionReader.h"

#include <IDummyTransformationSceneNode.h>
#include <IFileSystem.h>
#include <IMeshCache.h>
#include <IReadFile.h>
#include <ISceneManager.h>
#include <SAnimatedMesh.h>
#include <SceneParameters.h>

#include <algorithm>
#include <cmath>
#include <set>

#include <strings.h>

namespace Zazi::Engine3D {

using ColladaText::Is;
using ColladaText::NestingGuard;
using ColladaText::WithoutHash;

namespace {

const char kWrongTag[] = "COLLADA loader warning: Wrong tag usage found";

// parseLibrary goes by the child elements and not by the library's name, so one list serves them
// all. library_visual_scenes is left out because parseRoot gives it a parser of its own.
constexpr const char* kLibraryNames[] = {"library",           "library_nodes",     "library_geometries",
                                         "library_materials", "library_effects",   "library_images",
                                         "library_cameras",   "library_lights",    "library_animations"};

bool IsLibraryName(const char* name) {
    for (const char* library : kLibraryNames)
        if (Is(name, library)) return true;
    return false;
}

// boundingbox is listed although it moves nothing: readTransform consumes it and leaves the
// identity.
bool IsTransformName(const char* name) {
    return Is(name, "lookat") || Is(name, "matrix") || Is(name, "perspective") || Is(name, "rotate") ||
           Is(name, "scale") || Is(name, "skew") || Is(name, "translate") || Is(name, "boundingbox");
}

// The rotation of the quaternion (x, y, z, w) as the engine lays matrices out.
irr::core::matrix4 QuaternionMatrix(float qx, float qy, float qz, float qw) {
    // This constructor leaves the elements unset, so they are cleared before the rotation part is
    // written.
    irr::core::matrix4 m(irr::core::matrix4::EM4CONST_NOTHING);
    for (int i = 0; i < 16; ++i) m[i] = 0.0f;
    // Holds for a quaternion of length 1 only. A quarter turn about Z has z = w = 0.7071 and gives
    // m[0] = 0, m[1] = -1 and m[4] = 1.
    m[0] = 1.0f - 2.0f * qy * qy - 2.0f * qz * qz;
    m[1] = 2.0f * qx * qy - 2.0f * qz * qw;
    m[2] = 2.0f * qx * qz + 2.0f * qy * qw;
    m[4] = 2.0f * qx * qy + 2.0f * qz * qw;
    m[5] = 1.0f - 2.0f * qx * qx - 2.0f * qz * qz;
    m[6] = 2.0f * qy * qz - 2.0f * qx * qw;
    m[8] = 2.0f * qx * qz - 2.0f * qy * qw;
    m[9] = 2.0f * qy * qz + 2.0f * qx * qw;
    m[10] = 1.0f - 2.0f * qx * qx - 2.0f * qy * qy;
    m[15] = 1.0f;
    return m;
}

irr::core::vector3df NormalisedOrKept(const irr::core::vector3df& v) {
    const float length = v.getLengthSQ();
    // A vector shorter than about 0.0001 has no usable direction, and dividing by its length could
    // give infinities; it is returned as it is.
    if (std::fabs(length) <= 1e-8f) return v;
    return v * (1.0f / std::sqrt(length));
}

// Instances of prefabs that share children multiply: a document of a few nested references
// could ask for billions of nodes. Larger instances are refused.
constexpr uint64_t kMaxInstanceNodes = 100000;

// Prefabs nest through references as well as through elements; chains deeper than this are
// refused too, so that walking them cannot run the stack out.
constexpr int kMaxInstanceDepth = 100;

// Counts the nodes an instance would make. The map lets a shared prefab be walked once but counted
// for every reference: 17 prefabs that each list the next one twice come to 131071 nodes and are
// refused after 17 visits.
uint64_t InstanceNodeCount(IColladaPrefab* prefab, std::map<IColladaPrefab*, uint64_t>& counted, int depth) {
    // One more than the limit makes the sum of every caller too large as well, so the refusal
    // travels up.
    if (depth > kMaxInstanceDepth) return kMaxInstanceNodes + 1;
    auto found = counted.find(prefab);
    if (found != counted.end()) return found->second;
    counted[prefab] = kMaxInstanceNodes + 1; // a prefab met again on its own path never ends
    uint64_t total = 1;
    // Any other kind of prefab has no children to follow and counts as one node.
    if (auto* scene = dynamic_cast<CScenePrefab*>(prefab)) {
        for (IColladaPrefab* child : scene->Children) {
            total += InstanceNodeCount(child, counted, depth + 1);
            // Stopping here keeps the sum far from overflowing; a partial total is already over
            // the limit, so storing it still refuses the prefab.
            if (total > kMaxInstanceNodes) break;
        }
    }
    counted[prefab] = total;
    return total;
}

// Whether target is prefab itself or one of the prefabs under it; a chain too deep to follow
// counts as reaching it.
bool Reaches(IColladaPrefab* prefab, IColladaPrefab* target, std::set<IColladaPrefab*>& seen, int depth) {
    if (prefab == target || depth > kMaxInstanceDepth) return true;
    // A prefab seen before has been searched or is being searched right now; looking again would
    // add nothing and could go round in circles.
    if (!seen.insert(prefab).second) return false;
    if (auto* scene = dynamic_cast<CScenePrefab*>(prefab))
        for (IColladaPrefab* child : scene->Children)
            if (Reaches(child, target, seen, depth + 1)) return true;
    return false;
}

irr::scene::ISceneNode* InstantiateBounded(IColladaPrefab* prefab, irr::scene::ISceneNode* parent,
                                           irr::scene::ISceneManager* sceneManager) {
    // Counted anew for each instance, because prefabs still gain children while the document is
    // being read.
    std::map<IColladaPrefab*, uint64_t> counted;
    if (InstanceNodeCount(prefab, counted, 0) > kMaxInstanceNodes) {
        Log("COLLADA loader warning: instance too large, not made", prefab->getPrefabId().c_str(), irr::ELL_WARNING);
        return nullptr;
    }
    return prefab->instantiate(parent, sceneManager);
}

} // namespace

// The scene manager and the file system are kept as plain pointers without a grab, so both must
// outlive the loader. The side-file reader belongs to the loader.
CColladaFileLoader::CColladaFileLoader(irr::scene::ISceneManager* sceneManager, irr::io::IFileSystem* fileSystem)
    : mSceneManager(sceneManager), mFileSystem(fileSystem), mSideFileReader(new ExtensionReader(fileSystem)) {}

CColladaFileLoader::~CColladaFileLoader() {
    if (mResultMesh) mResultMesh->drop();
    if (mFirstMesh) mFirstMesh->drop();
    // Must come before the side-file reader is dropped, since clearLoadState calls it.
    clearLoadState();
    mSideFileReader->drop();
}

bool CColladaFileLoader::isALoadableFileExtension(const irr::io::path& filename) const {
    const irr::s32 dot = filename.findLast('.');
    // A name without a dot is refused, while one that ends in a dot passes below through its empty
    // extension.
    if (dot < 0) return false;
    // Compared in place: g++ cannot follow the length through a copy made with subString and
    // warns of an overflow that cannot happen.
    const char* extension = filename.c_str() + dot + 1;
    return *extension == '\0' || ::strcasecmp(extension, "xml") == 0 || ::strcasecmp(extension, "dae") == 0;
}

// Reads the whole document and returns a mesh whose reference passes to the caller. The result is
// null when there is no file, when its bytes are refused or when no usable version is found; a
// valid document without geometry gives an empty mesh instead.
irr::scene::IAnimatedMesh* CColladaFileLoader::createMesh(irr::io::IReadFile* file) {
    if (!file) return nullptr;
    // The stock XML reader runs past the end of some documents: the bytes are checked and get
    // the stop trailer before a reader is made over them.
    std::vector<char> bytes;
    XmlReader* reader = nullptr;
    const long size = file->getSize();
    // The file may have been read before, so it is set back to its start; a size that is unknown
    // or above the limit never reaches the buffer.
    if (mFileSystem && size >= 0 && size <= kMaxDocumentBytes && file->seek(0, false)) {
        mDocumentSize = static_cast<size_t>(size);
        if (auto* engineFiles = dynamic_cast<CFileSystem*>(mFileSystem)) {
            // The engine's file system checks and copies the bytes itself.
            reader = engineFiles->createCheckedXMLReaderUTF8(file);
        } else {
            bytes.resize(static_cast<size_t>(size));
            const irr::s32 got = size == 0 ? 0 : file->read(bytes.data(), static_cast<irr::u32>(size));
            // A short read is refused too. The check has to run before the trailer is added,
            // because the trailer's own closing marks could make an unfinished document look
            // complete.
            if (got == size && IsCompleteXmlMarkup(bytes.data(), bytes.size())) {
                AppendXmlStopTrailer(bytes);
                auto* memory = new MemoryReadFile(bytes.data(), static_cast<long>(bytes.size()), file->getFileName(), nullptr);
                reader = mFileSystem->createXMLReaderUTF8(memory);
                // Only the reference from new is given up here.
                memory->drop();
            }
        }
    }
    if (!reader) {
        Log("CColladaFileLoader: No xml reader found.", irr::ELL_INFORMATION);
        return nullptr;
    }

    mSourceFileName = file->getFileName();
    // Scene nodes are made only when this parameter is set; otherwise the load yields meshes
    // alone.
    mMakeSceneNodes = mSceneManager && mSceneManager->getParameters()->getAttributeAsBool(
                                           irr::scene::COLLADA_CREATE_SCENE_INSTANCES);
    // Both values belong to one document; a left-over up axis would turn the axes of the next one.
    mVersion = 0;
    mZUp = false;
    while (reader->read()) {
        if (reader->getNodeType() != irr::io::EXN_ELEMENT) continue;
        if (Is(reader->getNodeName(), "COLLADA"))
            parseRoot(reader);
        else
            skipElement(reader, true);
    }
    reader->drop();

    // Also reached when there is no COLLADA element or when its version is out of range.
    if (mVersion == 0) {
        Log("CColladaFileLoader: No version found.", irr::ELL_INFORMATION);
        // What a failed document read must not reach the next one: its first mesh would
        // otherwise be returned for the next file.
        clearLoadState();
        if (mResultMesh) mResultMesh->drop();
        if (mFirstMesh) mFirstMesh->drop();
        mResultMesh = nullptr;
        mFirstMesh = nullptr;
        mMeshCount = 0;
        return nullptr;
    }

    // Callers can thus tell a document without geometry from one that failed.
    if (!mResultMesh) {
        auto* empty = new irr::scene::SAnimatedMesh();
        empty->recalculateBoundingBox();
        mResultMesh = empty;
    }
    // Before version 1.4 the first prefab of the document is placed directly. From 1.4 on, nodes
    // come from what the scene element instances.
    if (mVersion <= 10399 && !mPrefabList.empty() && mMakeSceneNodes)
        InstantiateBounded(mPrefabList.front(), mSceneManager->getRootSceneNode(), mSceneManager);
    // With a single mesh the result is all there is, so the cache gets the first mesh only when
    // others came with it.
    if (mMeshCount > 1 && mFirstMesh && mSceneManager) mSceneManager->getMeshCache()->addMesh(mFirstMeshName, mFirstMesh);
    // Opened before clearLoadState, which also clears this reader; the other way round its state
    // would outlast the load.
    mSideFileReader->openSideFile(mSourceFileName);
    clearLoadState();

    irr::scene::IAnimatedMesh* result = mResultMesh;
    // New animated mesh nodes start at 30 frames per second.
    result->setAnimationSpeed(30.0f);
    // Cleared without a drop, because the reference now belongs to the caller.
    mResultMesh = nullptr;
    if (mFirstMesh) mFirstMesh->drop();
    mFirstMesh = nullptr;
    mMeshCount = 0;
    return result;
}

// Empties what one document collected. The result mesh, the first mesh and the mesh count are not
// touched, so createMesh has to settle them itself.
void CColladaFileLoader::clearLoadState() {
    DropAll(mPrefabList);
    mParamEntries.clear();
    mImageEntries.clear();
    mTextureEntries.clear();
    mMaterialEntries.clear();
    // An empty list counts as sorted; parseMaterial clears the flag with each entry it appends.
    mMaterialsSorted = true;
    mInputEntries.clear();
    mEffectEntries.clear();
    mEffectsSorted = true;
    DropAll(mAnimations);
    DropAll(mPendingSamplers);
    DropAll(mPendingChannels);
    DropAll(mPendingSources);
    mBindingMap.clear();
    mBindingLists.clear();
    mSideFileReader->clear();
}

size_t CColladaFileLoader::getPendingAnimationRecordCount() const {
    return mPendingSamplers.size() + mPendingChannels.size() + mPendingSources.size();
}

// Expects the reader on an opening tag and leaves it on the matching end tag, or at the end of the
// document.
void CColladaFileLoader::skipElement(XmlReader* reader, bool report) {
    if (report) Log("COLLADA skipping section", reader->getNodeName(), irr::ELL_INFORMATION);
    if (reader->isEmptyElement()) return;
    int64_t depth = 1;
    while (depth > 0 && reader->read()) {
        // Empty elements have no end tag and must not be counted. In <a><b/><c></c></a> the depth
        // goes 1, 2 at c, 1 and then 0 at the end of a.
        if (reader->getNodeType() == irr::io::EXN_ELEMENT && !reader->isEmptyElement())
            ++depth;
        else if (reader->getNodeType() == irr::io::EXN_ELEMENT_END)
            --depth;
    }
}

std::string CColladaFileLoader::readElementId(XmlReader* reader) {
    const char* id = reader->getAttributeValue("id");
    // An empty id counts as missing, and the name takes its place.
    if (id && *id) return id;
    const char* name = reader->getAttributeValue("name");
    return name ? name : "";
}

// Reads up to the next end tag even when no number is wanted, which moves the reader past the
// element. Without any text the output keeps what the caller put there, so callers zero it first.
void CColladaFileLoader::readFloats(XmlReader* reader, float* out, uint32_t count) {
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        if (type == irr::io::EXN_ELEMENT_END) return;
        if (type == irr::io::EXN_TEXT && count > 0) ColladaText::ReadFloats(reader->getNodeData(), out, count);
    }
}

// Returns false without moving the reader when the element is no transform, so callers can try
// this first and then test other names. True means that the element was consumed.
bool CColladaFileLoader::readTransform(XmlReader* reader, irr::core::matrix4& matrix) {
    const char* name = reader->getNodeName();
    matrix.makeIdentity();
    if (!IsTransformName(name)) return false;
    if (Is(name, "boundingbox")) {
        readBoundingBox(reader);
        return true;
    }
    if (reader->isEmptyElement()) return true;
    if (Is(name, "lookat")) {
        float v[9] = {};
        readFloats(reader, v, 9);
        const irr::core::vector3df eye(v[0], v[1], v[2]), target(v[3], v[4], v[5]), up(v[6], v[7], v[8]);
        // Builds a view matrix from three axes at right angles: z points at the target, x is up
        // cross z, and y completes them.
        const irr::core::vector3df z = NormalisedOrKept(target - eye);
        const irr::core::vector3df x = NormalisedOrKept(up.crossProduct(z));
        const irr::core::vector3df y = z.crossProduct(x);
        matrix[0] = x.X, matrix[4] = x.Y, matrix[8] = x.Z;
        matrix[1] = y.X, matrix[5] = y.Y, matrix[9] = y.Z;
        matrix[2] = z.X, matrix[6] = z.Y, matrix[10] = z.Z;
        // Moves the eye to the origin. With the eye at (0, 0, -5), the target at the origin and Y
        // up, matrix[14] becomes 5.
        matrix[12] = -x.dotProduct(eye);
        matrix[13] = -y.dotProduct(eye);
        matrix[14] = -z.dotProduct(eye);
        matrix[3] = matrix[7] = matrix[11] = 0.0f;
        matrix[15] = 1.0f;
    } else if (Is(name, "matrix")) {
        float f[16] = {};
        readFloats(reader, f, 16);
        // The text lists the matrix by rows with the translation in the last column, while the
        // engine keeps it in elements 12 to 14, so it is transposed: f[3] goes to matrix[12].
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) matrix[4 * r + c] = f[4 * c + r];
        // Swaps Y and Z in both rows and columns. A translation of (1, 2, 3), held in f[3], f[7]
        // and f[11], ends up as (1, 3, 2).
        if (mZUp) {
            matrix[1] = f[8], matrix[2] = f[4], matrix[4] = f[2], matrix[5] = f[10], matrix[6] = f[6];
            matrix[8] = f[1], matrix[9] = f[9], matrix[10] = f[5];
            matrix[12] = f[3], matrix[13] = f[11], matrix[14] = f[7];
        }
    } else if (Is(name, "perspective")) {
        // The number is read only to get past the element; the matrix stays the identity.
        float ignored = 0.0f;
        readFloats(reader, &ignored, 1);
        Log("COLLADA loader warning: <perspective> not implemented yet.", irr::ELL_WARNING);
    } else if (Is(name, "rotate")) {
        matrix = readRotate(reader);
    } else if (Is(name, "scale")) {
        float v[3] = {};
        readFloats(reader, v, 3);
        matrix[0] = v[0];
        // A Z-up document stretches its height by the third number, which is the engine's Y.
        matrix[5] = mZUp ? v[2] : v[1];
        matrix[10] = mZUp ? v[1] : v[2];
    } else if (Is(name, "skew")) {
        matrix = readSkew(reader);
    } else if (Is(name, "translate")) {
        float v[3] = {};
        readFloats(reader, v, 3);
        matrix[12] = v[0];
        // The text "1 2 3" gives (1, 3, 2) for Z up and (1, 2, -3) otherwise.
        matrix[13] = mZUp ? v[2] : v[1];
        matrix[14] = mZUp ? v[1] : -v[2];
    }
    return true;
}

// Takes an axis and an angle in degrees and goes through a quaternion, which needs half the angle
// in radians. The axis is used as given, so it has to have length 1.
irr::core::matrix4 CColladaFileLoader::readRotate(XmlReader* reader) {
    float v[4] = {};
    readFloats(reader, v, 4);
    // No angle means no turn, and the default matrix is the identity.
    if (std::fabs(v[3]) <= 0.000001f) return irr::core::matrix4();
    const float half = v[3] * 0.017453292f * 0.5f;
    const float s = std::sin(half), c = std::cos(half);
    // The axis follows the same rule as translate: Y and Z change places for Z up, otherwise Z is
    // negated. With "0 1 0 90" and Y up, s and c are 0.7071 and m[2] becomes 1.
    if (mZUp) return QuaternionMatrix(v[0] * s, v[2] * s, v[1] * s, c);
    return QuaternionMatrix(v[0] * s, v[1] * s, -v[2] * s, c);
}

// Starts from the rotation by the first number about the axis in v[1] to v[3], then strips
// elements according to the axis in v[4] to v[6].
irr::core::matrix4 CColladaFileLoader::readSkew(XmlReader* reader) {
    float v[7] = {};
    readFloats(reader, v, 7);
    irr::core::matrix4 m;
    if (std::fabs(v[0]) > 0.000001f) {
        const float half = v[0] * 0.017453292f * 0.5f;
        const float s = std::sin(half), c = std::cos(half);
        m = QuaternionMatrix(v[1] * s, v[2] * s, v[3] * s, c);
    }
    // The axis 1 0 0 keeps only m[1] and m[2] beside the diagonal, 0 1 0 keeps m[4] and m[6], and
    // 0 0 1 keeps m[8] and m[9].
    if (v[4] == 1.0f) {
        m[4] = m[6] = m[8] = m[9] = 0.0f;
    } else if (v[5] == 1.0f) {
        m[1] = m[2] = m[8] = m[9] = 0.0f;
    } else if (v[6] == 1.0f) {
        m[1] = m[2] = m[4] = m[6] = 0.0f;
    }
    return m;
}

// The corners are read and thrown away; the point is to leave the reader on the closing
// boundingbox tag.
void CColladaFileLoader::readBoundingBox(XmlReader* reader) {
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        const char* name = reader->getNodeName();
        if (type == irr::io::EXN_ELEMENT_END && Is(name, "boundingbox")) return;
        if (type != irr::io::EXN_ELEMENT) continue;
        if (Is(name, "min") || Is(name, "max")) {
            float ignored[3] = {};
            readFloats(reader, ignored, 3);
        } else {
            skipElement(reader, true);
        }
    }
}

// The version has to be known before any content is read, since lights and materials are parsed
// differently from 10400 on.
void CColladaFileLoader::parseRoot(XmlReader* reader) {
    if (reader->isEmptyElement()) return;
    const char* text = reader->getAttributeValue("version");
    const double v = text ? irr::core::fast_atof(text) : 0.0;
    mVersion = 0;
    // The upper bound keeps the product within 32 bits: 399999 * 10000 + 1000 is still below
    // 4294967296.
    if (v > 0.0 && v < 400000.0) {
        const double whole = std::floor(v);
        // Version "1.4.1" is read as 1.4, because the number ends at the second dot, and gives
        // 10000 + 400 = 10400. Adding 0.5 makes up for a fraction stored slightly below 0.4.
        mVersion = static_cast<uint32_t>(whole * 10000.0 + std::floor((v - whole) * 1000.0 + 0.5));
    }
    // A document without a version is refused once read: reading its content would only cost
    // time and leave its later geometries in the mesh cache.
    if (mVersion == 0) {
        skipElement(reader, false);
        return;
    }
    while (reader->read()) {
        if (reader->getNodeType() != irr::io::EXN_ELEMENT) continue;
        const char* name = reader->getNodeName();
        // The up axis affects only the elements read after it.
        if (Is(name, "asset")) {
            parseAsset(reader);
        } else if (IsLibraryName(name)) {
            parseLibrary(reader);
        } else if (Is(name, "library_visual_scenes")) {
            parseVisualScenes(reader);
        } else if (Is(name, "scene")) {
            parseScene(reader);
        } else {
            Log(kWrongTag, name, irr::ELL_WARNING);
            skipElement(reader, true);
        }
    }
}

void CColladaFileLoader::parseAsset(XmlReader* reader) {
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        if (type == irr::io::EXN_ELEMENT_END && Is(reader->getNodeName(), "asset")) return;
        if (type != irr::io::EXN_ELEMENT || !Is(reader->getNodeName(), "up_axis") || reader->isEmptyElement()) continue;
        // The next node is either the text or, for an element without text, its end tag; in that
        // case the axis stays as it was.
        if (!reader->read()) return;
        // Every other axis name is handled like Y up.
        if (reader->getNodeType() == irr::io::EXN_TEXT)
            mZUp = Is(reader->getNodeData(), "Z_UP");
        else if (reader->getNodeType() == irr::io::EXN_ELEMENT_END && Is(reader->getNodeName(), "asset"))
            return;
    }
}

void CColladaFileLoader::parseLibrary(XmlReader* reader) {
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        const char* name = reader->getNodeName();
        // End tags of child elements can turn up here as well, so only a library name ends the
        // loop.
        if (type == irr::io::EXN_ELEMENT_END && IsLibraryName(name)) return;
        if (type != irr::io::EXN_ELEMENT) continue;
        if (Is(name, "camera")) {
            parseCamera(reader);
        } else if (Is(name, "geometry")) {
            parseGeometry(reader);
        } else if (Is(name, "image")) {
            parseImage(reader);
        } else if (Is(name, "light")) {
            parseLight(reader);
        } else if (Is(name, "material")) {
            parseMaterial(reader);
        } else if (Is(name, "animation")) {
            parseAnimation(reader);
        } else if (Is(name, "node")) {
            // The holder exists only to make parseNode build a prefab instead of a plain scene
            // node. That prefab is kept in mPrefabList for later instances, so the holder can go
            // at once.
            auto* holder = new CScenePrefab("");
            parseNode(reader, mSceneManager ? mSceneManager->getRootSceneNode() : nullptr, holder);
            holder->drop();
        } else if (Is(name, "effect")) {
            parseEffect(reader, nullptr);
        } else if (Is(name, "texture")) {
            parseTextureEntry(reader);
        } else {
            skipElement(reader, true);
        }
    }
}

void CColladaFileLoader::parseVisualScenes(XmlReader* reader) {
    if (reader->isEmptyElement()) return;
    // The open scene is owned by this variable until it moves into mPrefabList.
    CScenePrefab* current = nullptr;
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        const char* name = reader->getNodeName();
        if (type == irr::io::EXN_ELEMENT_END) {
            if (Is(name, "library_visual_scenes")) break;
            if (Is(name, "visual_scene") && current) {
                // Entered only at its end tag, so it stands behind its own nodes, which parseNode
                // lists as soon as they open.
                mPrefabList.push_back(current);
                current = nullptr;
            }
            continue;
        }
        if (type != irr::io::EXN_ELEMENT) continue;
        if (Is(name, "visual_scene")) {
            if (current) current->drop();
            current = new CScenePrefab(readElementId(reader).c_str());
            // An empty element gets no end tag, so it has to be listed right away.
            if (reader->isEmptyElement()) {
                mPrefabList.push_back(current);
                current = nullptr;
            }
        } else if (Is(name, "node") && current) {
            parseNode(reader, mSceneManager ? mSceneManager->getRootSceneNode() : nullptr, current);
        } else if (Is(name, "asset")) {
            parseAsset(reader);
        } else if (Is(name, "extra")) {
            skipElement(reader, false);
        } else {
            Log(kWrongTag, name, irr::ELL_WARNING);
            skipElement(reader, true);
        }
    }
    // A scene that was never closed is not in the list and must be released here.
    if (current) current->drop();
}

// Nodes written directly in the scene become scene nodes at once, all under one dummy node that
// carries the scene's transform.
void CColladaFileLoader::parseScene(XmlReader* reader) {
    if (reader->isEmptyElement()) return;
    irr::core::matrix4 transform;
    irr::scene::IDummyTransformationSceneNode* dummy = nullptr;
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        const char* name = reader->getNodeName();
        if (type == irr::io::EXN_ELEMENT_END && Is(name, "scene")) break;
        if (type != irr::io::EXN_ELEMENT) continue;
        irr::core::matrix4 m;
        if (readTransform(reader, m)) {
            transform *= m;
        } else if (Is(name, "node")) {
            // Made with the first node only, so a scene that merely instances a visual scene adds
            // no dummy.
            if (!dummy && mSceneManager)
                dummy = mSceneManager->addDummyTransformationSceneNode(mSceneManager->getRootSceneNode(), -1);
            // Passing no prefab selects the direct way in parseNode.
            parseNode(reader, dummy, nullptr);
        } else if (Is(name, "instance_visual_scene")) {
            parseInstance(reader, mSceneManager ? mSceneManager->getRootSceneNode() : nullptr, nullptr, nullptr,
                          "instance_visual_scene");
        } else if (Is(name, "extra")) {
            skipElement(reader, false);
        } else {
            Log(kWrongTag, name, irr::ELL_WARNING);
            skipElement(reader, true);
        }
    }
    // Set after the loop so that transforms written behind a node count too.
    if (dummy) dummy->getRelativeTransformationMatrix() = transform;
}

// Works in two ways. With a parent prefab it records the node and its transform as a prefab for
// later instances; without one it sets up scene nodes under the parent directly. Child nodes are
// read by recursion in the same way.
void CColladaFileLoader::parseNode(XmlReader* reader, irr::scene::ISceneNode* parent, CScenePrefab* parentPrefab) {
    if (reader->isEmptyElement()) return;
    // Bounds the recursion, since the document decides how deep nodes nest; a node that is too
    // deep is skipped with all its content.
    NestingGuard guard(mNesting);
    if (guard.TooDeep()) {
        skipElement(reader, true);
        return;
    }
    const std::string name = readElementId(reader);
    irr::core::matrix4 transform;
    irr::scene::ISceneNode* current = nullptr;
    CScenePrefab* nodePrefab = nullptr;
    if (parentPrefab) {
        nodePrefab = new CScenePrefab(name.c_str());
        // No grab is made for the parent's list: the reference from new goes to mPrefabList, which
        // releases it in clearLoadState.
        parentPrefab->Children.push_back(nodePrefab);
        mPrefabList.push_back(nodePrefab);
    }
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        // Copied, because parseInstance still needs the name after it has read on and the reader's
        // own text has changed.
        const std::string element = reader->getNodeName() ? reader->getNodeName() : "";
        if (type == irr::io::EXN_ELEMENT_END && element == "node") break;
        if (type != irr::io::EXN_ELEMENT) continue;
        irr::core::matrix4 m;
        if (element == "asset") {
            parseAsset(reader);
        } else if (readTransform(reader, m)) {
            // Transforms are combined in document order, so swapping two of them gives another
            // result.
            transform *= m;
        } else if (element == "instance" || element == "instance_node" || element == "instance_geometry" ||
                   element == "instance_light") {
            irr::scene::ISceneNode* made = nullptr;
            parseInstance(reader, parent, &made, nodePrefab, element);
            // The instanced node takes the place of the dummy made for earlier child nodes. They
            // move over before the dummy is removed, or they would go with it.
            if (current && made) {
                // Copy first: moving a child changes the list.
                const irr::core::list<irr::scene::ISceneNode*> children = current->getChildren();
                for (irr::scene::ISceneNode* child : children) child->setParent(made);
                current->remove();
                current = made;
            }
        } else if (element == "node") {
            // Children need a parent before this node is finished, so a dummy is made at the first
            // one and starts with the transform read so far.
            if (!current && mMakeSceneNodes && mSceneManager) {
                irr::scene::IDummyTransformationSceneNode* dummy = mSceneManager->addDummyTransformationSceneNode(parent, -1);
                if (dummy) dummy->getRelativeTransformationMatrix() = transform;
                current = dummy;
            }
            parseNode(reader, current, nodePrefab);
        } else if (element == "extra") {
            skipElement(reader, false);
        } else {
            skipElement(reader, true);
        }
    }
    if (nodePrefab) {
        // Stored only now, since further transforms may follow the child elements.
        nodePrefab->Transform = transform;
    } else if (current) {
        current->setPosition(transform.getTranslation());
        current->setRotation(transform.getRotationDegrees());
        const float* m = transform.pointer();
        // Without rotation or skew the scale can be taken from the diagonal, which keeps its sign.
        // Row lengths are never negative, so a mirroring of -1 would come out as 1.
        const bool axisAligned = std::fabs(m[1]) <= 0.000001f && std::fabs(m[2]) <= 0.000001f &&
                                 std::fabs(m[4]) <= 0.000001f && std::fabs(m[6]) <= 0.000001f &&
                                 std::fabs(m[8]) <= 0.000001f && std::fabs(m[9]) <= 0.000001f;
        if (axisAligned)
            current->setScale(irr::core::vector3df(m[0], m[5], m[10]));
        else
            current->setScale(irr::core::vector3df(irr::core::vector3df(m[0], m[1], m[2]).getLength(),
                                                   irr::core::vector3df(m[4], m[5], m[6]).getLength(),
                                                   irr::core::vector3df(m[8], m[9], m[10]).getLength()));
        // The setters change only the relative values; this brings the absolute transform up to
        // date.
        current->updateAbsolutePosition();
        current->setName(name.c_str());
    }
}

void CColladaFileLoader::parseInstance(XmlReader* reader, irr::scene::ISceneNode* parent, irr::scene::ISceneNode** result,
                                       CScenePrefab* prefab, const std::string& elementName) {
    // Has to be read first, because the attribute is gone once the reader moves on.
    const std::string url = WithoutHash(reader->getAttributeValue("url"));
    if (!reader->isEmptyElement()) {
        while (reader->read()) {
            const irr::io::EXML_NODE type = reader->getNodeType();
            if (type == irr::io::EXN_ELEMENT_END) break;
            if (type != irr::io::EXN_ELEMENT) continue;
            if (Is(reader->getNodeName(), "bind_material"))
                parseBindMaterial(reader, url);
            else if (Is(reader->getNodeName(), "extra"))
                skipElement(reader, false);
        }
    }
    // Placed last, when the material bindings inside the element have been read.
    placeInstance(parent, result, prefab, url, elementName);
}

// Looks the reference up among the prefabs read so far. A match is added to the surrounding prefab
// or, without one, turned into scene nodes at once.
void CColladaFileLoader::placeInstance(irr::scene::ISceneNode* parent, irr::scene::ISceneNode** result,
                                       CScenePrefab* prefab, const std::string& url, const std::string& elementName) {
    IColladaPrefab* found = nullptr;
    for (IColladaPrefab* candidate : mPrefabList) {
        // An empty reference takes the first prefab in the list, and of several with the same id
        // the first one wins.
        if (url.empty() || url == candidate->getPrefabId().c_str()) {
            found = candidate;
            break;
        }
    }
    if (found) {
        if (prefab) {
            // A node that instances itself or a node above it would make its nodes forever.
            std::set<IColladaPrefab*> seen;
            // If B already contains A, then an instance of B inside A would close a circle; the
            // reference is left out.
            if (Reaches(found, prefab, seen, 0)) {
                Log("COLLADA loader warning: instance refers back to its own node", url.c_str(), irr::ELL_WARNING);
                return;
            }
            // Only the pointer is shared, so children added to the prefab later show in this
            // instance too.
            prefab->Children.push_back(found);
        } else if (mMakeSceneNodes && mSceneManager) {
            // Gives null when the instance is too large, and the caller then receives that null.
            irr::scene::ISceneNode* node = InstantiateBounded(found, parent, mSceneManager);
            if (result) {
                *result = node;
                if (node) node->setName(url.c_str());
            }
        }
        return;
    }
    // A geometry that is not in the list gets a prefab of its own under that id, so the next
    // reference to it finds this one. Other unknown references are dropped.
    if (prefab && elementName == "instance_geometry") {
        auto* geometry = new CGeometryPrefab(url.c_str());
        mPrefabList.push_back(geometry);
        prefab->Children.push_back(geometry);
    }
}

void CColladaFileLoader::parseCamera(XmlReader* reader) {
    auto* camera = new CCameraPrefab(readElementId(reader).c_str());
    // The parameters are read to get past the element; of the camera only its id is put into the
    // prefab here.
    if (!reader->isEmptyElement()) parseParamList(reader, "camera");
    mPrefabList.push_back(camera);
}

void CColladaFileLoader::parseLight(XmlReader* reader) {
    auto* prefab = new CLightPrefab(readElementId(reader).c_str());
    irr::video::SLight& light = prefab->Light;
    // These defaults hold wherever the document is silent; the readers below never change the
    // radius or the direction.
    light.AmbientColor = irr::video::SColorf(0.0f, 0.0f, 0.0f, 1.0f);
    light.DiffuseColor = irr::video::SColorf(1.0f, 1.0f, 1.0f, 1.0f);
    light.SpecularColor = irr::video::SColorf(1.0f, 1.0f, 1.0f, 1.0f);
    light.Attenuation = irr::core::vector3df(1.0f, 0.0f, 0.0f);
    light.OuterCone = 45.0f;
    light.InnerCone = 0.0f;
    light.Falloff = 2.0f;
    light.Position = irr::core::vector3df(0.0f, 0.0f, 0.0f);
    light.Direction = irr::core::vector3df(0.0f, 0.0f, 1.0f);
    light.Radius = 100.0f;
    light.Type = irr::video::ELT_POINT;
    light.CastShadows = true;
    if (!reader->isEmptyElement()) {
        // Older documents give the light as a parameter list, newer ones as child elements.
        if (mVersion < 10400) {
            parseParamList(reader, "light");
            for (const SColladaParamEntry& entry : mParamEntries) {
                // Only the first entry with this name decides, even if its type does not fit.
                if (entry.Name != 0) continue;
                if (entry.Type == 2) {
                    light.DiffuseColor.r = entry.Floats[0];
                    light.DiffuseColor.g = entry.Floats[1];
                    light.DiffuseColor.b = entry.Floats[2];
                }
                break;
            }
        } else {
            readLight14(reader, light);
        }
    }
    mPrefabList.push_back(prefab);
}

// Reads until the inner element such as point or spot closes. The end tag of the light itself is
// left to parseLibrary, which ignores end tags that name no library.
void CColladaFileLoader::readLight14(XmlReader* reader, irr::video::SLight& light) {
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        const char* name = reader->getNodeName();
        if (type == irr::io::EXN_ELEMENT_END &&
            (Is(name, "point") || Is(name, "directional") || Is(name, "spot") || Is(name, "ambient")))
            return;
        // Unknown elements are entered and not skipped, so a wrapper around the light type does
        // not hide it.
        if (type != irr::io::EXN_ELEMENT) continue;
        float v[4] = {};
        // An ambient light is handled as a point light.
        if (Is(name, "point") || Is(name, "ambient")) {
            light.Type = irr::video::ELT_POINT;
        } else if (Is(name, "directional")) {
            light.Type = irr::video::ELT_DIRECTIONAL;
        } else if (Is(name, "spot")) {
            light.Type = irr::video::ELT_SPOT;
        } else if (Is(name, "color")) {
            readFloats(reader, v, 4);
            light.DiffuseColor = irr::video::SColorf(v[0], v[1], v[2], v[3]);
        } else if (Is(name, "constant_attenuation")) {
            readFloats(reader, v, 1);
            light.Attenuation.X = v[0];
        } else if (Is(name, "linear_attenuation")) {
            readFloats(reader, v, 1);
            light.Attenuation.Y = v[0];
        } else if (Is(name, "quadratic_attenuation")) {
            readFloats(reader, v, 1);
            light.Attenuation.Z = v[0];
        } else if (Is(name, "falloff_angle")) {
            readFloats(reader, v, 1);
            // Degrees to radians: 45 becomes about 0.785.
            light.OuterCone = v[0] * 0.017453292f;
        } else if (Is(name, "falloff_exponent")) {
            readFloats(reader, v, 1);
            light.Falloff = v[0];
        }
    }
}

void CColladaFileLoader::parseMaterial(XmlReader* reader) {
    mMaterialEntries.emplace_back();
    mMaterialEntries.back().Id = readElementId(reader);
    // Appending can break the order by id.
    mMaterialsSorted = false;
    // An index stays valid when the vector grows, which a reference would not.
    const size_t index = mMaterialEntries.size() - 1;
    if (reader->isEmptyElement()) return;
    if (mVersion < 10400) {
        parseInputList(reader, "material");
        for (const SColladaInputEntry& input : mInputEntries) {
            // Only the first texture input is used. Its texture has to be in the list already, so
            // it must stand before the material in the document.
            if (input.Semantic != kSemanticTexture) continue;
            const std::string id = WithoutHash(input.Source.c_str());
            for (const SColladaTextureEntry& texture : mTextureEntries) {
                if (texture.Id != id) continue;
                if (texture.Texture) mMaterialEntries[index].Mat.setTexture(0, texture.Texture);
                break;
            }
            break;
        }
        return;
    }
    while (reader->read()) {
        const irr::io::EXML_NODE type = reader->getNodeType();
        if (type == irr::io::EXN_ELEMENT_END && Is(reader->getNodeName(), "material")) return;
        // Only the id is stored here, so the effect itself may come later in the document.
        if (type == irr::io::EXN_ELEMENT && Is(reader->getNodeName(), "instance_effect"))
            mMaterialEntries[index].InstanceEffectId = WithoutHash(reader->getAttributeValue("url"));
    }
}

} // namespace Zazi::Engine3D
