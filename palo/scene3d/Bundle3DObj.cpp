// OBJ models with their material files, parsed by tinyobjloader and turned into the same records
// as the bundle formats: one mesh and one root node per shape, one material per material of the
// material files, and one mesh part per material a shape uses. Part and material ids are decimal
// numbers, the part counter running over the whole file, which is what ties the records together.
#include "palo/scene3d/Bundle3D.h"

#include "palo/runtime/FileUtils.h"

#include <tiny_obj_loader.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace palo2d {

namespace {

// Material files named by the model are looked up in the material folder only: a name that
// leaves it (absolute, or with a ".." step) is not read.
class ObjMaterialFolderReader : public tinyobj::MaterialReader {
public:
    // The folder is joined to the file name as it stands, so it has to end with a separator:
    // "models/" plus "car.mtl" works, "models" does not. The same holds for loadObj's
    // materialFolder argument.
    explicit ObjMaterialFolderReader(kelvstl::string folder) : mFolder(std::move(folder)) {}

    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* names, std::string* warn, std::string* err) override {
        const kelvstl::string file(name.c_str());
        if (!FileUtils::isConfinedName(file)) {
            // A refused or missing material file only adds a warning, which loadObj does not look
            // at; the model still loads, without those materials.
            if (warn) *warn += "material file outside the model's folder: " + name + "\n";
            return false;
        }
        const kelvstl::string text = FileUtils::getInstance()->getStringFromFile(mFolder + file);
        if (text.empty()) {
            if (warn) *warn += "material file not found: " + name + "\n";
            return false;
        }
        std::istringstream stream(std::string(text.data(), text.size()));
        tinyobj::MaterialStreamReader reader(stream);
        return reader(name, materials, names, warn, err);
    }

private:
    kelvstl::string mFolder;
};

// The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 are enough.
kelvstl::string ObjDecimal(int value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return text;
}

} // namespace

// The three outputs are emptied before anything is read and again on a late failure, so a false
// result leaves them empty. A missing file and an empty one are treated alike.
bool Bundle3D::loadObj(MeshDatas& meshes, MaterialDatas& materials, NodeDatas& nodes, const kelvstl::string& path,
                       const char* materialFolder) {
    meshes.resetData();
    materials.resetData();
    nodes.resetData();
    kelvstl::string folder;
    if (materialFolder) {
        folder = materialFolder;
    } else {
        const size_t separator = path.find_last_of("/\\");
        // The separator is kept: "models/car.obj" gives "models/". A bare file name leaves the
        // folder empty.
        if (separator != kelvstl::string::npos) folder = path.substr(0, separator + 1);
    }
    const kelvstl::string text = FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) return false;
    std::istringstream stream(std::string(text.data(), text.size()));
    ObjMaterialFolderReader materialReader(folder);
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> objMaterials;
    std::string warn;
    std::string err;
    // The last argument asks for triangles, and the code below counts on three corners per face.
    // Error text alone is enough to fail, even if the parser returned true.
    if (!tinyobj::LoadObj(&attrib, &shapes, &objMaterials, &warn, &err, &stream, &materialReader, true) || !err.empty())
        return false;

    const size_t slash = path.find_last_of('/');
    // Textures are looked for beside the model, even when the caller names another material
    // folder.
    const kelvstl::string textureFolder = slash == kelvstl::string::npos ? kelvstl::string() : path.substr(0, slash + 1);
    for (size_t i = 0; i < objMaterials.size(); ++i) {
        MaterialData material;
        // The id is the material's place in the parser's list, the same number a face carries, so
        // a part's materialId finds it again.
        material.id = ObjDecimal(static_cast<int>(i));
        TextureData texture;
        const std::string& name = objMaterials[i].diffuse_texname;
        if (!name.empty()) texture.filename = textureFolder + kelvstl::string(name.c_str());
        texture.usage = TextureUsage::Diffuse;
        texture.wrapS = 33071;
        texture.wrapT = 33071;
        // The entry is added even without a diffuse texture name; its filename is then empty.
        material.textures.push_back(std::move(texture));
        materials.materials.push_back(std::move(material));
    }

    // Meshes and nodes join the lists as soon as they are made, so resetting the lists also frees
    // the half-built ones.
    const auto refuse = [&]() {
        meshes.resetData();
        materials.resetData();
        nodes.resetData();
        return false;
    };
    const size_t positionCount = attrib.vertices.size() / 3;
    const size_t normalCount = attrib.normals.size() / 3;
    const size_t texcoordCount = attrib.texcoords.size() / 2;
    int partCounter = 0;
    for (const tinyobj::shape_t& shape : shapes) {
        const std::vector<tinyobj::index_t>& corners = shape.mesh.indices;
        // A face list longer than its corners would name corners that are not there.
        const size_t faceCount = std::min(shape.mesh.material_ids.size(), corners.size() / 3);
        // One vertex layout serves the whole mesh, so a single corner without a valid normal or
        // texture coordinate drops that attribute for the entire shape. A bad position index
        // refuses the model instead.
        bool hasNormals = normalCount > 0 && !corners.empty();
        bool hasTexcoords = texcoordCount > 0 && !corners.empty();
        for (const tinyobj::index_t& corner : corners) {
            if (corner.vertex_index < 0 || static_cast<size_t>(corner.vertex_index) >= positionCount) return refuse();
            if (corner.normal_index < 0 || static_cast<size_t>(corner.normal_index) >= normalCount) hasNormals = false;
            if (corner.texcoord_index < 0 || static_cast<size_t>(corner.texcoord_index) >= texcoordCount)
                hasTexcoords = false;
        }
        auto* mesh = new (std::nothrow) MeshData();
        auto* node = new (std::nothrow) NodeData();
        if (!mesh || !node) {
            delete mesh;
            delete node;
            return refuse();
        }
        // From here the lists own both objects, which lets the later refusals clean up without
        // naming them.
        meshes.meshes.push_back(mesh);
        nodes.nodes.push_back(node);
        // The order here must match the order in which floats are appended per vertex below:
        // position, normal, texture coordinate. With all three, a vertex is 8 floats or 32 bytes.
        mesh->attributes.push_back({3, 5126, 0, 12});
        if (hasNormals) mesh->attributes.push_back({3, 5126, 6, 12});
        if (hasTexcoords) mesh->attributes.push_back({2, 5126, 2, 8});

        // One vertex per distinct corner (position, normal, texture coordinate): an OBJ file
        // indexes each separately, a mesh only whole vertices.
        std::map<std::tuple<int, int, int>, uint16_t> made;
        std::vector<uint16_t> vertexOf(corners.size());
        for (size_t c = 0; c < corners.size(); ++c) {
            const tinyobj::index_t& corner = corners[c];
            // An unused attribute counts as -1, so corners differing only in it share a vertex:
            // without texture coordinates, (4, 0, 1) and (4, 0, 3) both become (4, 0, -1).
            const auto key = std::make_tuple(corner.vertex_index, hasNormals ? corner.normal_index : -1,
                                             hasTexcoords ? corner.texcoord_index : -1);
            const auto found = made.find(key);
            if (found != made.end()) {
                vertexOf[c] = found->second;
                continue;
            }
            // Indices are 16 bits wide.
            if (made.size() > 0xFFFF) return refuse();
            // The size before the insert is the new vertex's index, so 65536 vertices fit and the
            // last one gets 65535.
            const auto index = static_cast<uint16_t>(made.size());
            made.emplace(key, index);
            vertexOf[c] = index;
            // Position 4 starts at float 12 and covers 12 to 14.
            const size_t p = static_cast<size_t>(corner.vertex_index) * 3;
            mesh->vertices.insert(mesh->vertices.end(), {attrib.vertices[p], attrib.vertices[p + 1], attrib.vertices[p + 2]});
            if (hasNormals) {
                const size_t n = static_cast<size_t>(corner.normal_index) * 3;
                mesh->vertices.insert(mesh->vertices.end(), {attrib.normals[n], attrib.normals[n + 1], attrib.normals[n + 2]});
            }
            if (hasTexcoords) {
                const size_t t = static_cast<size_t>(corner.texcoord_index) * 2;
                mesh->vertices.insert(mesh->vertices.end(), {attrib.texcoords[t], attrib.texcoords[t + 1]});
            }
        }

        // Faces are gathered by material however they are mixed in the file. The map is sorted, so
        // faces without a material (-1) form the first part and the others follow in rising
        // material order.
        std::map<int, kelvstl::vector<uint16_t>> groups;
        for (size_t face = 0; face < faceCount; ++face) {
            int material = shape.mesh.material_ids[face];
            if (material < 0 || static_cast<size_t>(material) >= objMaterials.size()) material = -1;
            auto& group = groups[material];
            // Face 2 takes corners 6, 7 and 8.
            for (size_t k = 0; k < 3; ++k) group.push_back(vertexOf[face * 3 + k]);
        }
        node->id = shape.name.c_str();
        for (auto& [material, indices] : groups) {
            auto* part = new (std::nothrow) ModelData();
            if (!part) return refuse();
            // The box has to be computed before the indices are moved away on the next line.
            // partBoxes, partIndices and partIds grow together, so one position in all three means
            // the same part.
            mesh->partBoxes.push_back(computeAABB(mesh->vertices, mesh->getVertexSizeInBytes(), indices));
            mesh->partIndices.push_back(std::move(indices));
            // If the first shape makes two parts, they get 0 and 1 and the next shape starts at 2.
            part->meshPartId = ObjDecimal(partCounter++);
            mesh->partIds.push_back(part->meshPartId);
            // Faces without a valid material leave materialId empty.
            if (material >= 0) part->materialId = ObjDecimal(material);
            node->modelParts.push_back(part);
        }
    }
    return true;
}

} // namespace palo2d
