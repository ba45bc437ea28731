// The loader's life cycle, the load by extension, the name tables, the nodes that the oldest
// versions build from their skin, and the text form. Members are read through the JSON value
// helper, so a member of the wrong kind reads as absent (a null: no elements, 0, false, "").
#include "palo/scene3d/Bundle3D.h"

#include "palo/runtime/FileUtils.h"
#include "palo/scene/JsonValueHelper.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"

#include <cstring>
#include <new>

namespace palo2d {

namespace {

using Zazi::Json::JsonDomNode;

// Node trees deeper than this are refused rather than walked on the stack.
constexpr int kMaxModelTreeDepth = 256;

const palostudio::JsonValueHelper& ModelJson() { return *palostudio::JsonValueHelper::getInstance(); }

// The result points into the parsed document, so it may be used only until that document is
// cleared or loaded again.
const JsonDomNode& ModelMember(const JsonDomNode& value, const char* key) {
    return ModelJson().getSubDictionary(value, key);
}

// The kind tag is checked before the cast because the static_cast itself verifies nothing.
// Anything but an array counts as empty, so the loops over absent lists simply do not run.
int32_t ModelElementCount(const JsonDomNode& value) {
    if (value.mKind != JsonDomNode::kKindArray) return 0;
    return static_cast<int32_t>(static_cast<const Zazi::Json::JsonDomArray&>(value).mElements.size());
}

const JsonDomNode& ModelElement(const JsonDomNode& array, int32_t index) {
    return ModelJson().getArrayElement(array, index);
}

// For members whose absence must be told apart from a value that reads as 0 or empty, such as a
// keyframe without a scale.
bool ModelHas(const JsonDomNode& value, const char* key) {
    return ModelJson().hasValue(ModelMember(value, key));
}

// Both number kinds are accepted, since a whole number may be stored as an integer where a
// fraction is expected. Precision is that of a float: the integer 16777217 comes back as 16777216.
float ModelNumber(const JsonDomNode& value) {
    if (value.mKind == JsonDomNode::kKindDouble)
        return static_cast<float>(static_cast<const Zazi::Json::JsonDomDouble&>(value).mValue);
    if (value.mKind == JsonDomNode::kKindInteger)
        return static_cast<float>(static_cast<double>(static_cast<const Zazi::Json::JsonDomInteger&>(value).mValue));
    return 0.0f;
}

// Counts and indices are integers; any other kind reads as 0. An integer outside 32 bits is not
// a count the file can mean: it reads as -1, which every count check refuses.
int32_t ModelInteger(const JsonDomNode& value) {
    // The kind decides, not the value: a number held as a double reads as 0 here even when it is
    // whole.
    if (value.mKind != JsonDomNode::kKindInteger) return 0;
    const int64_t number = static_cast<const Zazi::Json::JsonDomInteger&>(value).mValue;
    // Without this test the cast would cut the number down to something plausible: 4294967298
    // would become 2 and could pass a count check.
    if (number < INT32_MIN || number > INT32_MAX) return -1;
    return static_cast<int32_t>(number);
}

// Returns a copy, so the text outlives the document. A caller cannot tell an absent member from an
// empty string; where a name is required, as for the part ids in parseNodeJson, it tests for
// empty.
kelvstl::string ModelText(const JsonDomNode& value) {
    if (value.mKind != JsonDomNode::kKindString) return {};
    return static_cast<const Zazi::Json::JsonDomString&>(value).mValue;
}

// At most 16 numbers written over the identity, in array order.
Mat4 ModelMatrix(const JsonDomNode& value) {
    // A list shorter than 16 leaves the remaining entries as the identity has them, and an absent
    // one gives the identity itself. Entries past the sixteenth are ignored.
    Mat4 matrix;
    const int32_t count = ModelElementCount(value);
    for (int32_t i = 0; i < count && i < 16; ++i) matrix.m[i] = ModelNumber(ModelElement(value, i));
    return matrix;
}

// Components of one attribute: a position has 3 and no attribute has more than a matrix.
bool ModelAttributeSizeIsSound(int64_t components) { return components >= 1 && components <= 16; }

// Appends the attributes in file order. On false the mesh keeps the full attributeCount but only
// the attributes read before the bad one, so the caller has to discard it.
bool ModelReadAttributes(const JsonDomNode& list, MeshData& mesh) {
    const int32_t count = ModelElementCount(list);
    mesh.attributeCount = count;
    for (int32_t i = 0; i < count; ++i) {
        const JsonDomNode& item = ModelElement(list, i);
        // An absent or non-integer size arrives as 0 and one outside 32 bits as -1; the range
        // check refuses both, which also keeps the multiplication by 4 from overflowing.
        const int32_t size = ModelInteger(ModelMember(item, "size"));
        if (!ModelAttributeSizeIsSound(size)) return false;
        MeshVertexAttribute attribute;
        attribute.components = size;
        // Each component takes 4 bytes whatever type the file names: a position of size 3 gives
        // 12.
        attribute.sizeInBytes = size * 4;
        // An unknown type name is stored as 0 and an unknown attribute name as -1; neither makes
        // the mesh fail.
        attribute.glType = Bundle3D::parseGLEnum(ModelText(ModelMember(item, "type")));
        attribute.attributeId = Bundle3D::parseVertexAttribute(ModelText(ModelMember(item, "attribute")));
        mesh.attributes.push_back(attribute);
    }
    return true;
}

// count (from the file) must not ask for more than the array holds: the array fills the list.
bool ModelReadFloats(const JsonDomNode& array, int32_t count, kelvstl::vector<float>& out) {
    // Tested before the allocation, so a huge count in the file cannot ask for memory that the
    // array does not justify. A count below the array's length is allowed and reads only the
    // front: 24 of 30 numbers gives 24 floats.
    if (count < 0 || count > ModelElementCount(array)) return false;
    out.assign(static_cast<size_t>(count), 0.0f);
    for (int32_t i = 0; i < count; ++i) out[static_cast<size_t>(i)] = ModelNumber(ModelElement(array, i));
    return true;
}

// Follows the same count rule as ModelReadFloats. Only the count can make it fail; an element that
// is not an integer reads as index 0.
bool ModelReadIndices(const JsonDomNode& array, int32_t count, kelvstl::vector<uint16_t>& out) {
    if (count < 0 || count > ModelElementCount(array)) return false;
    out.assign(static_cast<size_t>(count), 0);
    for (int32_t i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] = static_cast<uint16_t>(ModelInteger(ModelElement(array, i)) & 0xFFFF);
    return true;
}

} // namespace

// A mesh whose indices name vertices it does not hold would send every later reader of its
// vertex data outside it: refused by every loader.
bool ModelMeshIsSound(const MeshData& mesh) {
    // The stride is counted in floats, as the vertex list is. With 64 floats and a vertex of 32
    // bytes the stride is 8 and there are 8 vertices, so index 7 passes and index 8 is refused. A
    // stride of 0 gives no vertices, and then a single index is enough to refuse the mesh.
    const int32_t stride = mesh.getVertexSizeInBytes() / 4;
    const size_t vertexCount = stride > 0 ? mesh.vertices.size() / static_cast<size_t>(stride) : 0;
    for (const auto& part : mesh.partIndices) {
        for (uint16_t index : part) {
            if (index >= vertexCount) return false;
        }
    }
    return true;
}

// A constructor cannot report that the document was not allocated, so the pointer may be null
// here; createBundle checks it before handing the loader out.
Bundle3D::Bundle3D() : mJsonDocument(new (std::nothrow) Zazi::Json::JsonDomDocument()) {}

Bundle3D::~Bundle3D() {
    clear();
    delete mJsonDocument;
}

// The caller owns the result and gives it back through destroyBundle. Null when either the loader
// or its document cannot be allocated.
Bundle3D* Bundle3D::createBundle() {
    auto* bundle = new (std::nothrow) Bundle3D();
    if (bundle && !bundle->mJsonDocument) {
        delete bundle;
        return nullptr;
    }
    return bundle;
}

void Bundle3D::destroyBundle(Bundle3D* bundle) { delete bundle; }

// Both forms' holdings go, whichever form was loaded last: a loader that read a binary file and
// then a text file would otherwise keep the binary file's bytes and table until it is destroyed,
// and lose them there.
void Bundle3D::clear() {
    mBinaryBuffer.clear();
    // The reader is detached along with the buffer emptied above, so it does not go on describing
    // bytes that are gone.
    mBinaryReader.init(nullptr, 0);
    delete[] mReferences;
    // Setting the pointer to null makes clear repeatable: each loadJson runs it and the destructor
    // runs it again, and delete[] on null does nothing. The parsed document is not part of this;
    // loadJson clears it separately.
    mReferences = nullptr;
    mReferenceCount = 0;
    mJsonBuffer.clear();
}

// Picks the form by extension and remembers the path of the last success. The load functions for
// meshes, materials, nodes, skin and animations read what this call left behind, so it has to
// succeed before them.
bool Bundle3D::load(const kelvstl::string& path) {
    if (path.empty()) return false;
    // The same file asked for again is served from what is already held; nothing is read from
    // disk, even if the file has changed.
    if (path == mPath) return true;
    const size_t slash = path.find_last_of('/');
    // The folder is kept with its slash so that texture names can be appended directly:
    // "models/hero.c3t" gives "models/", and a path without a slash gives an empty prefix.
    mModelPath = slash == kelvstl::string::npos ? kelvstl::string() : path.substr(0, slash + 1);
    const kelvstl::string extension = FileUtils::getInstance()->getFileExtension(path);
    bool loaded = false;
    if (extension == ".c3t") {
        mIsBinary = false;
        loaded = loadJson(path);
    } else if (extension == ".c3b") {
        mIsBinary = true;
        loaded = loadBinary(path);
    }
    // A failed load forgets the path. Otherwise a second call with the same path would stop at the
    // equality test above and report success with nothing loaded.
    mPath = loaded ? path : kelvstl::string();
    return loaded;
}

bool Bundle3D::loadJson(const kelvstl::string& path) {
    // Everything from the previous file goes first, including the version, since the version alone
    // selects the layout that the later readers expect.
    clear();
    mJsonDocument->Clear();
    mVersion.clear();
    mJsonBuffer = FileUtils::getInstance()->getStringFromFile(path);
    if (!mJsonBuffer.empty())
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(mJsonDocument, mJsonBuffer.data(), mJsonBuffer.size(),
                                                              false);
    // The root check is the only test of the parse: an empty file, text that yields no element and
    // a root that is not an object all end in the same failure, with document and buffers emptied.
    const JsonDomNode* root = jsonRoot();
    if (!root) {
        mJsonDocument->Clear();
        clear();
        return false;
    }
    // A version given as an array marks one of the old layouts and is recorded as "1.2". Otherwise
    // the text is taken as it stands; an absent version becomes an empty string, which matches no
    // old version and so selects the newest readers.
    const JsonDomNode& version = ModelMember(*root, "version");
    if (version.mKind == JsonDomNode::kKindArray)
        mVersion = "1.2";
    else
        mVersion = ModelText(version);
    return true;
}

// Null when there is no document, no element, or a first element that is not an object. The text
// readers test this first, so calling them without a loaded text file fails instead of
// dereferencing null.
const JsonDomNode* Bundle3D::jsonRoot() const {
    if (!mJsonDocument || mJsonDocument->mElements.empty()) return nullptr;
    const JsonDomNode* root = mJsonDocument->mElements.front();
    return root && root->mKind == JsonDomNode::kKindObject ? root : nullptr;
}

// Versions are compared as text and have no order: "1.2" belongs with the old layouts although it
// looks higher than "0.7". A range comparison in place of these lists would choose the wrong
// reader.
bool Bundle3D::versionIsOneOf(std::initializer_list<const char*> versions) const {
    for (const char* version : versions) {
        if (mVersion == version) return true;
    }
    return false;
}

// An empty name stays empty. With the prefix it would become the bare folder, and a missing
// texture would look like a named one.
kelvstl::string Bundle3D::textureFile(const kelvstl::string& name) const {
    return name.empty() ? kelvstl::string() : mModelPath + name;
}

// Earlier contents of the target are dropped before reading, so on failure the caller does not
// keep the meshes of a previous model.
bool Bundle3D::loadMeshes(MeshDatas& meshes) {
    meshes.resetData();
    if (mIsBinary) {
        if (versionIsOneOf({"0.1", "0.2"})) return loadMeshesBinarySingle(meshes);
        return loadMeshesBinary(meshes);
    }
    // The set differs from the binary one above: "1.2" is produced only by loadJson, and a text
    // file marked "0.1" goes to the general reader.
    if (versionIsOneOf({"1.2", "0.2"})) return loadMeshesJsonSingle(meshes);
    return loadMeshesJson(meshes);
}

bool Bundle3D::loadMaterials(MaterialDatas& materials) {
    materials.resetData();
    if (mIsBinary) {
        // Materials changed layout more often than meshes, so "0.1" and "0.2" have a reader each
        // here while the meshes share one.
        if (mVersion == "0.1") return loadMaterialsBinarySingle(materials);
        if (mVersion == "0.2") return loadMaterialsBinaryList(materials);
        return loadMaterialsBinary(materials);
    }
    if (mVersion == "1.2") return loadMaterialsJsonSingle(materials);
    if (mVersion == "0.2") return loadMaterialsJsonList(materials);
    return loadMaterialsJson(materials);
}

bool Bundle3D::loadNodes(NodeDatas& nodes) {
    // These versions have no node list of their own, so the tree is derived from the skin. One
    // branch serves both forms because loadSkinData chooses between binary and text itself.
    if (versionIsOneOf({"0.1", "1.2", "0.2"})) return loadNodesFromSkin(nodes);
    if (mIsBinary) loadNodesBinary(nodes);
    else loadNodesJson(nodes);
    return true;
}

// The id plays no part in the choice: a file is read as having one skin, and loadNodesFromSkin
// passes an empty id.
bool Bundle3D::loadSkinData(const kelvstl::string& /*id*/, SkinData& skin) {
    skin.resetData();
    return mIsBinary ? loadSkinBinary(skin) : loadSkinJson(skin);
}

bool Bundle3D::loadAnimationData(const kelvstl::string& id, Animation3DData& animation) {
    animation.resetData();
    return mIsBinary ? loadAnimationBinary(id, animation) : loadAnimationJson(id, animation);
}

// Vertex types and texture wrap modes share one table, so the attribute and material readers can
// both use it. "GL_FLOAT" gives 5126; a name not listed, or an absent one, gives 0.
uint32_t Bundle3D::parseGLEnum(const kelvstl::string& name) {
    static const struct {
        const char* name;
        uint32_t value;
    } table[] = {{"GL_BYTE", 5120},          {"GL_UNSIGNED_BYTE", 5121}, {"GL_SHORT", 5122},
                 {"GL_UNSIGNED_SHORT", 5123}, {"GL_INT", 5124},           {"GL_UNSIGNED_INT", 5125},
                 {"GL_FLOAT", 5126},          {"REPEAT", 10497},          {"CLAMP", 33071}};
    for (const auto& entry : table) {
        if (name == entry.name) return entry.value;
    }
    return 0;
}

int32_t Bundle3D::parseVertexAttribute(const kelvstl::string& name) {
    // The position in this list is the id that is returned, so the order is part of the contract:
    // "VERTEX_ATTRIB_NORMAL" is entry 6 and gives 6. Inserting a name in the middle would renumber
    // the attributes after it.
    static const char* const names[] = {
        "VERTEX_ATTRIB_POSITION",   "VERTEX_ATTRIB_COLOR",     "VERTEX_ATTRIB_TEX_COORD", "VERTEX_ATTRIB_TEX_COORD1",
        "VERTEX_ATTRIB_TEX_COORD2", "VERTEX_ATTRIB_TEX_COORD3", "VERTEX_ATTRIB_NORMAL",   "VERTEX_ATTRIB_BLEND_WEIGHT",
        "VERTEX_ATTRIB_BLEND_INDEX", "VERTEX_ATTRIB_TANGENT",  "VERTEX_ATTRIB_BINORMAL"};
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof(names) / sizeof(names[0])); ++i) {
        if (name == names[i]) return i;
    }
    return -1;
}

TextureUsage Bundle3D::parseTextureUsage(const kelvstl::string& name) {
    static const char* const names[] = {"NONE",     "DIFFUSE", "EMISSIVE", "AMBIENT",      "SPECULAR",
                                        "SHININESS", "NORMAL", "BUMP",     "TRANSPARENCY", "REFLECTION"};
    // The bound is the length of the table and must grow with it. The enum value is the position
    // plus one, so "DIFFUSE" at position 1 becomes value 2.
    for (int32_t i = 0; i < 10; ++i) {
        if (name == names[i]) return static_cast<TextureUsage>(i + 1);
    }
    return TextureUsage::Unknown;
}

// Covers only the vertices that the indices name, which gives each part its own box although parts
// share one vertex list. The position is taken from the first three floats of a vertex.
AABB Bundle3D::computeAABB(const kelvstl::vector<float>& vertices, int32_t vertexSizeInBytes,
                           const kelvstl::vector<uint16_t>& indices) {
    AABB box;
    const int32_t stride = vertexSizeInBytes / 4;
    if (stride < 0) return box;
    for (uint16_t index : indices) {
        const size_t at = static_cast<size_t>(index) * static_cast<size_t>(stride);
        // The loaders compute boxes before ModelMeshIsSound has judged the indices, so an index
        // past the end must be tolerated here. With a stride of 8, index 2 starts at float 16 and
        // needs at least 19 floats; with fewer it is skipped.
        if (at + 3 > vertices.size()) continue;
        const Vec3 point(vertices[at], vertices[at + 1], vertices[at + 2]);
        box.updateMinMax(&point, 1);
    }
    return box;
}

// Text meshes -----------------------------------------------------------------------------------

bool Bundle3D::loadMeshesJsonSingle(MeshDatas& meshes) {
    const JsonDomNode* root = jsonRoot();
    if (!root) return false;
    const JsonDomNode& value = ModelElement(ModelMember(*root, "mesh"), 0);
    // The one mesh these layouts promise: without it there is nothing to draw.
    if (value.mKind != JsonDomNode::kKindObject) return false;
    auto* mesh = new (std::nothrow) MeshData();
    if (!mesh) return false;
    const JsonDomNode& body = ModelElement(ModelMember(value, "body"), 0);
    kelvstl::vector<uint16_t> indices;
    // The checks are chained through one flag: after the first failure the later reads are
    // skipped, and the mesh, which no list owns yet, is deleted at a single place.
    bool sound = ModelReadAttributes(ModelMember(value, "attributes"), *mesh);
    // This counts floats, not vertices or bytes: three vertices of 8 floats are written as 24.
    mesh->vertexFloatCount = ModelInteger(ModelMember(body, "vertexsize"));
    sound = sound && ModelReadFloats(ModelMember(body, "vertices"), mesh->vertexFloatCount, mesh->vertices);
    sound = sound && ModelReadIndices(ModelMember(body, "indices"), ModelInteger(ModelMember(body, "indexnum")), indices);
    if (sound) {
        // The box has to be computed before the indices are moved into the mesh on the next line,
        // since the move leaves the local list without them.
        mesh->partBoxes.push_back(computeAABB(mesh->vertices, mesh->getVertexSizeInBytes(), indices));
        mesh->partIndices.push_back(std::move(indices));
    }
    if (!sound || !ModelMeshIsSound(*mesh)) {
        delete mesh;
        return false;
    }
    meshes.meshes.push_back(mesh);
    return true;
}

bool Bundle3D::loadMeshesJson(MeshDatas& meshes) {
    const JsonDomNode* root = jsonRoot();
    if (!root) return false;
    const JsonDomNode& list = ModelMember(*root, "meshes");
    for (int32_t m = 0, count = ModelElementCount(list); m < count; ++m) {
        const JsonDomNode& value = ModelElement(list, m);
        auto* mesh = new (std::nothrow) MeshData();
        if (!mesh) {
            meshes.resetData();
            return false;
        }
        // The mesh joins the list before it is filled, so from here each failure needs only
        // resetData, which also discards the meshes read before it. One bad mesh makes the whole
        // file fail.
        meshes.meshes.push_back(mesh);
        if (!ModelReadAttributes(ModelMember(value, "attributes"), *mesh)) {
            meshes.resetData();
            return false;
        }
        const JsonDomNode& vertices = ModelMember(value, "vertices");
        // The count comes from the array itself, so the read below cannot fail on it and its
        // result need not be tested. The same holds for the index lists of the parts.
        mesh->vertexFloatCount = ModelElementCount(vertices);
        ModelReadFloats(vertices, mesh->vertexFloatCount, mesh->vertices);
        const bool meshHasBox = ModelHas(value, "aabb");
        const JsonDomNode& parts = ModelMember(value, "parts");
        for (int32_t p = 0, partTotal = ModelElementCount(parts); p < partTotal; ++p) {
            const JsonDomNode& part = ModelElement(parts, p);
            // Ids, boxes and index lists are parallel: each pass appends exactly one entry to each
            // of the three, so position p describes the same part in all of them.
            mesh->partIds.push_back(ModelText(ModelMember(part, "id")));
            kelvstl::vector<uint16_t> indices;
            const JsonDomNode& indexList = ModelMember(part, "indices");
            ModelReadIndices(indexList, ModelElementCount(indexList), indices);
            const JsonDomNode& box = ModelMember(part, "aabb");
            // The stored box is used only when the mesh carries an "aabb" member too and the
            // part's own has exactly six numbers, the first three for one corner and the last
            // three for the other. In any other case it is computed from the vertices.
            if (meshHasBox && ModelElementCount(box) == 6) {
                float corners[6];
                for (int32_t i = 0; i < 6; ++i) corners[i] = ModelNumber(ModelElement(box, i));
                mesh->partBoxes.emplace_back(Vec3(corners[0], corners[1], corners[2]),
                                             Vec3(corners[3], corners[4], corners[5]));
            } else {
                mesh->partBoxes.push_back(computeAABB(mesh->vertices, mesh->getVertexSizeInBytes(), indices));
            }
            mesh->partIndices.push_back(std::move(indices));
            mesh->partCount = static_cast<int32_t>(mesh->partIndices.size());
        }
        if (!ModelMeshIsSound(*mesh)) {
            meshes.resetData();
            return false;
        }
    }
    return true;
}

// Text materials --------------------------------------------------------------------------------

namespace {

// The old layouts name no wrap modes: edges are clamped, as for imported models.
constexpr uint32_t kModelClampToEdge = 33071;

TextureData ModelDiffuseTexture(kelvstl::string filename) {
    TextureData texture;
    texture.filename = std::move(filename);
    texture.usage = TextureUsage::Diffuse;
    texture.wrapS = kModelClampToEdge;
    texture.wrapT = kModelClampToEdge;
    return texture;
}

} // namespace

// Fails only when the file has no "material" member. A material without "base" is a success that
// adds nothing, so the caller must be ready for an empty list.
bool Bundle3D::loadMaterialsJsonSingle(MaterialDatas& materials) {
    const JsonDomNode* root = jsonRoot();
    if (!root || !ModelHas(*root, "material")) return false;
    const JsonDomNode& first = ModelElement(ModelMember(*root, "material"), 0);
    if (ModelJson().hasValue(first) && ModelHas(first, "base")) {
        MaterialData material;
        const JsonDomNode& base = ModelElement(ModelMember(first, "base"), 0);
        material.textures.push_back(ModelDiffuseTexture(textureFile(ModelText(ModelMember(base, "filename")))));
        materials.materials.push_back(std::move(material));
    }
    return true;
}

bool Bundle3D::loadMaterialsJsonList(MaterialDatas& materials) {
    const JsonDomNode* root = jsonRoot();
    if (!root || !ModelHas(*root, "material")) return false;
    const JsonDomNode& list = ModelMember(*root, "material");
    // This layout lists textures, not materials: the entries are gathered into one material, so
    // three entries give one material with three textures. It is added even when the list is
    // empty.
    MaterialData material;
    for (int32_t i = 0, count = ModelElementCount(list); i < count; ++i) {
        const kelvstl::string name = ModelText(ModelMember(ModelElement(list, i), "textures"));
        material.textures.push_back(ModelDiffuseTexture(textureFile(name)));
    }
    materials.materials.push_back(std::move(material));
    return true;
}

// Here wrap modes and usage come from the file. Names the parsers do not know become 0 and
// Unknown, and the texture is kept all the same.
bool Bundle3D::loadMaterialsJson(MaterialDatas& materials) {
    const JsonDomNode* root = jsonRoot();
    if (!root || !ModelHas(*root, "materials")) return false;
    const JsonDomNode& list = ModelMember(*root, "materials");
    for (int32_t i = 0, count = ModelElementCount(list); i < count; ++i) {
        const JsonDomNode& value = ModelElement(list, i);
        MaterialData material;
        material.id = ModelText(ModelMember(value, "id"));
        const JsonDomNode& textures = ModelMember(value, "textures");
        for (int32_t t = 0, total = ModelElementCount(textures); t < total; ++t) {
            const JsonDomNode& item = ModelElement(textures, t);
            TextureData texture;
            texture.filename = textureFile(ModelText(ModelMember(item, "filename")));
            texture.usage = parseTextureUsage(ModelText(ModelMember(item, "type")));
            texture.wrapS = parseGLEnum(ModelText(ModelMember(item, "wrapModeU")));
            texture.wrapT = parseGLEnum(ModelText(ModelMember(item, "wrapModeV")));
            material.textures.push_back(std::move(texture));
        }
        materials.materials.push_back(std::move(material));
    }
    return true;
}

// Text skin and nodes ---------------------------------------------------------------------------

bool Bundle3D::loadSkinJson(SkinData& skin) {
    const JsonDomNode* root = jsonRoot();
    if (!root || !ModelHas(*root, "skin")) return false;
    const JsonDomNode& skinList = ModelMember(*root, "skin");
    // The "skin" array is read by position: element 0 holds the bones with their bind matrices,
    // element 1 the bone tree.
    const JsonDomNode& first = ModelElement(skinList, 0);
    if (!ModelHas(first, "bones")) return false;
    const JsonDomNode& bones = ModelMember(first, "bones");
    for (int32_t i = 0, count = ModelElementCount(bones); i < count; ++i) {
        const JsonDomNode& bone = ModelElement(bones, i);
        skin.addSkinBoneName(ModelText(ModelMember(bone, "node")));
        skin.inverseBindPoses.push_back(ModelMatrix(ModelMember(bone, "bindshape")));
    }
    // The bone list must be complete before the tree is walked: buildBoneChildren writes these
    // transforms by index, and node bones are numbered after the skin bones. A bone that the tree
    // does not mention keeps the identity.
    skin.skinBoneTransforms.resize(skin.skinBoneNames.size(), Mat4::IDENTITY);
    const JsonDomNode& tree = ModelElement(skinList, 1);
    // The tree is optional; without it the skin still loads, but no root bone is chosen.
    if (ModelJson().hasValue(tree)) return buildBoneChildren(tree, skin, 0);
    return true;
}

// Walks the tree parent first, storing each bone's transform and its links as indices. A bone
// known to the skin keeps its skin index; any other is added as a node bone. False means that the
// tree is too deep, and the skin is then only partly filled.
bool Bundle3D::buildBoneChildren(const JsonDomNode& value, SkinData& skin, int depth) {
    if (depth > kMaxModelTreeDepth) return false;
    const Mat4 transform = ModelMatrix(ModelMember(value, "tansform"));
    const kelvstl::string name = ModelText(ModelMember(value, "id"));
    int32_t index = skin.getSkinBoneNameIndex(name);
    if (index >= 0) {
        skin.skinBoneTransforms[static_cast<size_t>(index)] = transform;
    } else {
        skin.addNodeBoneName(name);
        skin.nodeBoneTransforms.push_back(transform);
        index = skin.getBoneNameIndex(name);
    }
    // The parent is handled before its children, so the first bone to arrive here is the top of
    // the tree, and later calls leave it alone.
    if (skin.rootBoneIndex == -1) skin.rootBoneIndex = index;
    const JsonDomNode& children = ModelMember(value, "children");
    for (int32_t i = 0, count = ModelElementCount(children); i < count; ++i) {
        const JsonDomNode& child = ModelElement(children, i);
        const kelvstl::string childName = ModelText(ModelMember(child, "id"));
        int32_t childIndex = skin.getSkinBoneNameIndex(childName);
        // The child is named before it is visited because the link needs its index now. Visiting
        // it straight afterwards keeps node bone names and their transforms in the same order.
        if (childIndex < 0) {
            skin.addNodeBoneName(childName);
            childIndex = skin.getBoneNameIndex(childName);
        }
        skin.boneChildren[index].push_back(childIndex);
        if (!buildBoneChildren(child, skin, depth + 1)) return false;
    }
    return true;
}

// Turns the index links of the skin into owned NodeData objects: one node for each bone, links
// that keep it a tree, the root handed to the skeleton list, and one further node whose part
// carries the bone names and bind matrices.
bool Bundle3D::loadNodesFromSkin(NodeDatas& nodes) {
    SkinData skin;
    // A model without a usable skin still gets one node with one empty part, and that counts as
    // success.
    if (!loadSkinData("", skin)) {
        auto* node = new (std::nothrow) NodeData();
        auto* part = new (std::nothrow) ModelData();
        if (!node || !part) {
            delete node;
            delete part;
            return false;
        }
        node->modelParts.push_back(part);
        nodes.nodes.push_back(node);
        return true;
    }
    const size_t skinCount = skin.skinBoneNames.size();
    // The combined index puts skin bones first: with 20 skin bones, index 19 is the last of them
    // and index 20 is node bone 0. The links and the root index use this numbering.
    const size_t total = skinCount + skin.nodeBoneNames.size();
    kelvstl::vector<NodeData*> bones(total, nullptr);
    for (size_t i = 0; i < total; ++i) {
        bones[i] = new (std::nothrow) NodeData();
        if (!bones[i]) {
            // The list started out filled with null, so entries not yet made are harmless to
            // delete. No links exist at this point, so no node can be reached twice.
            for (NodeData* made : bones) delete made;
            return false;
        }
        const bool isSkinBone = i < skinCount;
        bones[i]->id = isSkinBone ? skin.skinBoneNames[i] : skin.nodeBoneNames[i - skinCount];
        const kelvstl::vector<Mat4>& transforms = isSkinBone ? skin.skinBoneTransforms : skin.nodeBoneTransforms;
        const size_t at = isSkinBone ? i : i - skinCount;
        // A node bone named more often than its transform was read keeps the identity.
        if (at < transforms.size()) bones[i]->transform = transforms[at];
    }
    // Each bone node is owned once: a file that names a bone as a child twice, as its own
    // ancestor or as the root's child would otherwise make a node tree that is deleted twice or
    // walked without end. Such links are left out.
    kelvstl::vector<int32_t> parentOf(total, -1);
    // Climbs from a bone through the parents recorded so far. With 0 above 1 above 2, a link that
    // puts 0 under 2 climbs 2, 1, 0, finds the candidate and is refused. The step bound ends the
    // climb after at most total + 1 bones.
    const auto isAncestorOrSelf = [&](int32_t candidate, int32_t of) {
        for (int32_t at = of, steps = 0; at >= 0 && steps <= static_cast<int32_t>(total); at = parentOf[static_cast<size_t>(at)], ++steps) {
            if (at == candidate) return true;
        }
        return false;
    };
    for (const auto& [parent, children] : skin.boneChildren) {
        if (parent < 0 || static_cast<size_t>(parent) >= total) continue;
        for (int32_t child : children) {
            if (child < 0 || static_cast<size_t>(child) >= total || child == skin.rootBoneIndex) continue;
            // The first parent to claim a bone keeps it. The ancestor test has to come before the
            // parent is recorded, because it relies on the recorded links being free of cycles.
            if (parentOf[static_cast<size_t>(child)] >= 0 || isAncestorOrSelf(child, parent)) continue;
            parentOf[static_cast<size_t>(child)] = parent;
            bones[static_cast<size_t>(parent)]->children.push_back(bones[static_cast<size_t>(child)]);
        }
    }
    const bool hasRoot = skin.rootBoneIndex >= 0 && static_cast<size_t>(skin.rootBoneIndex) < total;
    for (size_t i = 0; i < total; ++i) {
        // The root goes to the caller's skeleton list and takes its descendants along. Bones with
        // a parent are left to that parent, so only the tops of unattached trees are deleted here.
        if (hasRoot && static_cast<int32_t>(i) == skin.rootBoneIndex) nodes.skeleton.push_back(bones[i]);
        else if (parentOf[i] < 0) delete bones[i];  // reached by no link: nobody would own it
    }
    auto* node = new (std::nothrow) NodeData();
    auto* part = new (std::nothrow) ModelData();
    if (!node || !part) {
        delete node;
        delete part;
        return false;
    }
    // The part lists the skin bones alone, in the order of their bind matrices; node bones serve
    // only to shape the skeleton.
    part->bones = skin.skinBoneNames;
    part->inverseBindPoses = skin.inverseBindPoses;
    node->modelParts.push_back(part);
    nodes.nodes.push_back(node);
    return true;
}

bool Bundle3D::loadNodesJson(NodeDatas& nodes) {
    const JsonDomNode* root = jsonRoot();
    if (!root) return false;
    const JsonDomNode& list = ModelMember(*root, "nodes");
    if (list.mKind != JsonDomNode::kKindArray) return false;
    const int32_t count = ModelElementCount(list);
    for (int32_t i = 0; i < count; ++i) {
        // Whether the list has exactly one entry is passed down the whole tree, because
        // parseNodeJson treats the transforms of old single-node files differently.
        const JsonDomNode& value = ModelElement(list, i);
        // A node that fails to parse is left out of its list: no consumer meets an empty entry.
        NodeData* node = parseNodeJson(value, count == 1, 0);
        if (!node) continue;
        if (ModelJson().getBoolValue(value, "skeleton", false)) nodes.skeleton.push_back(node);
        else nodes.nodes.push_back(node);
    }
    return true;
}

// Returns a node owned by the caller, or null. A bad part discards the node that holds it, while a
// child that fails is merely left out and its parent survives. Parts are read before children, so
// a node refused for its parts never descends.
NodeData* Bundle3D::parseNodeJson(const JsonDomNode& value, bool single, int depth) {
    if (depth > kMaxModelTreeDepth) return nullptr;
    auto* node = new (std::nothrow) NodeData();
    if (!node) return nullptr;
    node->id = ModelText(ModelMember(value, "id"));
    const Mat4 transform = ModelMatrix(ModelMember(value, "transform"));
    bool skinned = false;
    const JsonDomNode& parts = ModelMember(value, "parts");
    for (int32_t p = 0, count = ModelElementCount(parts); p < count; ++p) {
        const JsonDomNode& item = ModelElement(parts, p);
        auto* part = new (std::nothrow) ModelData();
        if (!part) {
            delete node;
            return nullptr;
        }
        part->meshPartId = ModelText(ModelMember(item, "meshpartid"));
        part->materialId = ModelText(ModelMember(item, "materialid"));
        // A part must name both its mesh part and its material. The bone loop tests this flag as
        // well, so the bones of a part already refused are not read.
        bool sound = !part->meshPartId.empty() && !part->materialId.empty();
        const JsonDomNode& bones = ModelMember(item, "bones");
        for (int32_t b = 0, total = ModelElementCount(bones); sound && b < total; ++b) {
            const JsonDomNode& bone = ModelElement(bones, b);
            if (!ModelHas(bone, "node")) {
                sound = false;
                break;
            }
            part->bones.push_back(ModelText(ModelMember(bone, "node")));
            part->inverseBindPoses.push_back(ModelMatrix(ModelMember(bone, "transform")));
            skinned = true;
        }
        if (!sound) {
            // The part is not in the node's list yet, so it is deleted on its own, before the node
            // that owns the earlier parts.
            delete part;
            delete node;
            return nullptr;
        }
        node->modelParts.push_back(part);
    }
    const bool oldVersion = versionIsOneOf({"0.1", "0.2", "0.3", "0.4", "0.5", "0.6"});
    // In the listed versions a node that has bones, or that belongs to a single-node file, drops
    // its stored transform. In a "0.5" file with two nodes, one of them skinned, the skinned one
    // gets the identity and the other keeps its matrix. From "0.7" on the stored matrix is used.
    node->transform = oldVersion && (skinned || single) ? Mat4::IDENTITY : transform;
    const JsonDomNode& children = ModelMember(value, "children");
    for (int32_t c = 0, count = ModelElementCount(children); c < count; ++c) {
        NodeData* child = parseNodeJson(ModelElement(children, c), single, depth + 1);
        if (child) node->children.push_back(child);
    }
    return node;
}

// Text animations -------------------------------------------------------------------------------

bool Bundle3D::loadAnimationJson(const kelvstl::string& id, Animation3DData& animation) {
    const JsonDomNode* root = jsonRoot();
    if (!root) return false;
    const char* key = versionIsOneOf({"1.2", "0.2"}) ? "animation" : "animations";
    const JsonDomNode& list = ModelMember(*root, key);
    const int32_t count = ModelElementCount(list);
    if (count == 0) return false;
    int32_t chosen = id.empty() ? 0 : -1;
    if (!id.empty()) {
        for (int32_t i = 0; i < count; ++i) {
            // The search does not stop at a match, so when two animations share an id the last one
            // is chosen.
            if (ModelText(ModelMember(ModelElement(list, i), "id")) == id) chosen = i;
        }
    }
    if (chosen < 0) return false;
    const JsonDomNode& value = ModelElement(list, chosen);
    animation.totalTime = ModelNumber(ModelMember(value, "length"));
    const JsonDomNode& bones = ModelMember(value, "bones");
    for (int32_t b = 0, total = ModelElementCount(bones); b < total; ++b) {
        const JsonDomNode& bone = ModelElement(bones, b);
        const kelvstl::string name = ModelText(ModelMember(bone, "boneId"));
        if (!ModelHas(bone, "keyframes")) continue;
        const JsonDomNode& frames = ModelMember(bone, "keyframes");
        const int32_t frameCount = ModelElementCount(frames);
        // The lookup creates the entry, so a bone with an empty keyframe list still appears in all
        // three maps with no keys. Two entries for the same bone append to the same lists.
        auto& translations = animation.translationKeys[name];
        auto& rotations = animation.rotationKeys[name];
        auto& scales = animation.scaleKeys[name];
        translations.reserve(static_cast<size_t>(frameCount));
        rotations.reserve(static_cast<size_t>(frameCount));
        scales.reserve(static_cast<size_t>(frameCount));
        for (int32_t k = 0; k < frameCount; ++k) {
            const JsonDomNode& frame = ModelElement(frames, k);
            const float time = ModelNumber(ModelMember(frame, "keytime"));
            const auto number = [&](const char* member, int32_t i) { return ModelNumber(ModelElement(ModelMember(frame, member), i)); };
            // A frame may carry any subset of the three, so the lists of one bone can differ in
            // length. Each key therefore stores its own time: of ten frames, two with a scale give
            // two scale keys. An absent member must add no key, since a scale read as 0, 0, 0
            // would collapse the bone.
            if (ModelHas(frame, "translation"))
                translations.push_back({time, Vec3(number("translation", 0), number("translation", 1), number("translation", 2))});
            if (ModelHas(frame, "rotation"))
                rotations.push_back({time, Quaternion(number("rotation", 0), number("rotation", 1), number("rotation", 2),
                                                      number("rotation", 3))});
            if (ModelHas(frame, "scale"))
                scales.push_back({time, Vec3(number("scale", 0), number("scale", 1), number("scale", 2))});
        }
    }
    return true;
}

} // namespace palo2d
