/*
 * Both writers draw on the same values, CubeModel for the mesh and matrices and kCubeKeys for the
 * animation, so either form of a version describes the same cube. CubeBundleText joins JSON text
 * directly, while CubeBundleBinary has CubeBundleSections fill five sections and ModelBundleBytes
 * put the header and table before them. The version string picks each layout by exact match, and
 * one that no branch names gets the layout of the last else. Names such as "bone", "cube_part" and
 * "cubeskin" link mesh, material, skin, nodes and animation; they are literals in both writers, so
 * a rename has to reach every place.
 */
#pragma once
// Writes one small model, a cube skinned to a two-bone tree with one animation, in the text and
// binary bundle forms of any version, each version in the layouts its loader expects: the single
// mesh and texture layouts of the oldest versions, the mesh, material and node lists of later
// ones, and the binary reference table with its section offsets. Used by the loader's tests and
// the fuzz seeds.
#include "BundleBytes.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace TestSupport {

struct CubeModel {
    // Eight corners, each a position and a normal (six floats).
    std::vector<float> vertices;
    // Twelve triangles.
    std::vector<uint16_t> indices;
    float boneTransform[16];
    float bindPose[16];
    float rootTransform[16];
    float nodeTransform[16];

    CubeModel() {
        for (int corner = 0; corner < 8; ++corner) {
            // The bits of the corner number choose the signs: corner 5 has bits 1 and 4 set and
            // lies at (1, -1, 1). The index list below relies on this numbering.
            const float x = (corner & 1) ? 1.0f : -1.0f, y = (corner & 2) ? 1.0f : -1.0f, z = (corner & 4) ? 1.0f : -1.0f;
            vertices.insert(vertices.end(), {x, y, z, x * 0.5f, y * 0.5f, z * 0.5f});
        }
        // Every six indices make one side as two triangles: 0,1,3 and 0,3,2 cover z = -1, whose
        // corners 0 to 3 have bit 4 clear.
        indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                   2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        Moved(boneTransform, 0.0f, 2.0f, 0.0f);
        // Undoes the bone's own move of 2 along y; the root's move along x is not part of it.
        Moved(bindPose, 0.0f, -2.0f, 0.0f);
        Moved(rootTransform, 1.0f, 0.0f, 0.0f);
        Moved(nodeTransform, 0.0f, 0.0f, 3.0f);
    }

    // Fills an identity matrix with a translation. Entries 0, 5, 10 and 15 are the diagonal, and
    // the move sits in 12 to 14, so the matrices are stored column by column.
    static void Moved(float (&m)[16], float x, float y, float z) {
        for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        m[12] = x;
        m[13] = y;
        m[14] = z;
    }
};

// Two keys of the bone "bone": (time, rotation x y z w, scale, translation).
struct CubeKey {
    float time;
    // The second key's 0.70710677 in z and w is the sine and cosine of 45 degrees, which makes a
    // quarter turn about z.
    float rotation[4];
    float scale[3];
    float translation[3];
};
inline const CubeKey kCubeKeys[2] = {{0.0f, {0, 0, 0, 1}, {1, 1, 1}, {0, 0, 0}},
                                     {0.5f, {0, 0, 0.70710677f, 0.70710677f}, {2, 2, 2}, {0, 1, 0}}};

// Compares whole strings, not numbers: "0.10" does not match "0.1".
inline bool ModelVersionIs(const std::string& version, std::initializer_list<const char*> versions) {
    for (const char* v : versions) {
        if (version == v) return true;
    }
    return false;
}

// --- text form -------------------------------------------------------------------------------

inline std::string ModelJsonNumber(float value) {
    char text[32];
    // Nine significant digits bring a float back exactly when it is read again.
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

// Takes the float arrays and the 16-bit indices alike. Going through float loses nothing for the
// indices, which print without a decimal point; a count of zero gives "[]".
template <typename T>
std::string ModelJsonArray(const T* values, size_t count) {
    std::string text = "[";
    for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + ModelJsonNumber(static_cast<float>(values[i]));
    return text + "]";
}

inline std::string CubeBundleText(const std::string& version) {
    const CubeModel cube;
    std::string json = "{\"version\":";
    // Version 1.2 is written as an array of two numbers, any other as a string.
    json += version == "1.2" ? "[1,2]" : "\"" + version + "\"";
    const std::string attributes =
        "\"attributes\":[{\"size\":3,\"type\":\"GL_FLOAT\",\"attribute\":\"VERTEX_ATTRIB_POSITION\"},"
        "{\"size\":3,\"type\":\"GL_FLOAT\",\"attribute\":\"VERTEX_ATTRIB_NORMAL\"}]";
    const std::string vertices = ModelJsonArray(cube.vertices.data(), cube.vertices.size());
    const std::string indices = ModelJsonArray(cube.indices.data(), cube.indices.size());
    // Only these two take the single layout in text; "0.1" gets the lists here, although its
    // binary form has an old layout of its own.
    const bool single = ModelVersionIs(version, {"1.2", "0.2"});
    if (single) {
        // Both sizes count single values, not vertices or triangles: 48 floats (8 corners of 6)
        // and 36 indices.
        json += ",\"mesh\":[{" + attributes + ",\"body\":[{\"vertexsize\":" + std::to_string(cube.vertices.size()) +
                ",\"vertices\":" + vertices + ",\"indexnum\":" + std::to_string(cube.indices.size()) +
                ",\"indices\":" + indices + "}]}]";
    } else {
        json += ",\"meshes\":[{" + attributes + ",\"vertices\":" + vertices +
                ",\"aabb\":[-1,-1,-1,1,1,1],\"parts\":[{\"id\":\"cube_part\",\"indices\":" + indices +
                ",\"aabb\":[-1,-1,-1,1,1,1]}]}]";
    }
    if (version == "1.2") json += ",\"material\":[{\"base\":[{\"filename\":\"cube.png\"}]}]";
    else if (version == "0.2") json += ",\"material\":[{\"textures\":\"cube.png\"}]";
    else
        json += ",\"materials\":[{\"id\":\"cubeskin\",\"textures\":[{\"id\":\"tex\",\"filename\":\"cube.png\","
                "\"type\":\"DIFFUSE\",\"wrapModeU\":\"CLAMP\",\"wrapModeV\":\"REPEAT\"}]}]";
    // The skin and the nodes are both written whatever the version. The skin's list holds two
    // unlike entries, first the bones with their bind matrices, then the bone tree from its root.
    json += ",\"skin\":[{\"bones\":[{\"node\":\"bone\",\"bindshape\":" + ModelJsonArray(cube.bindPose, 16) +
            "}]},{\"id\":\"root\",\"tansform\":" + ModelJsonArray(cube.rootTransform, 16) +
            ",\"children\":[{\"id\":\"bone\",\"tansform\":" + ModelJsonArray(cube.boneTransform, 16) + "}]}]";
    json += ",\"nodes\":[{\"id\":\"root\",\"skeleton\":true,\"transform\":" + ModelJsonArray(cube.rootTransform, 16) +
            ",\"children\":[{\"id\":\"bone\",\"transform\":" + ModelJsonArray(cube.boneTransform, 16) +
            "}]},{\"id\":\"cube\",\"skeleton\":false,\"transform\":" + ModelJsonArray(cube.nodeTransform, 16) +
            ",\"parts\":[{\"meshpartid\":\"cube_part\",\"materialid\":\"cubeskin\",\"bones\":[{\"node\":\"bone\","
            "\"transform\":" + ModelJsonArray(cube.bindPose, 16) + "}]}]}]";
    json += std::string(",\"") + (single ? "animation" : "animations") +
            "\":[{\"id\":\"take\",\"length\":0.5,\"bones\":[{\"boneId\":\"bone\",\"keyframes\":[";
    for (int k = 0; k < 2; ++k) {
        const CubeKey& key = kCubeKeys[k];
        json += std::string(k ? "," : "") + "{\"keytime\":" + ModelJsonNumber(key.time) +
                ",\"rotation\":" + ModelJsonArray(key.rotation, 4) + ",\"scale\":" + ModelJsonArray(key.scale, 3) +
                ",\"translation\":" + ModelJsonArray(key.translation, 3) + "}";
    }
    return json + "]}]}]}";
}

// --- binary form -----------------------------------------------------------------------------

struct ModelSection {
    std::string id;
    uint32_t type;
    std::string bytes;
};

// The header and reference table before the sections, each section's offset counted from the
// start of the file.
inline std::string ModelBundleBytes(uint8_t major, uint8_t minor, const std::vector<ModelSection>& sections) {
    // Magic, two version bytes and the section count take 10 bytes; each table entry adds its id,
    // the id's 4-byte length, the type and the offset. The size must be known before writing,
    // since the offsets depend on it. For the cube's five sections it is 10 + 54 + 5 * 12 = 124,
    // where the mesh starts.
    size_t header = 4 + 2 + 4;
    for (const ModelSection& section : sections) header += 4 + section.id.size() + 4 + 4;
    BundleBytes out;
    // The explicit length keeps the zero byte in the magic; without it every offset would be one
    // too high.
    out.Raw(std::string("C3B\0", 4)).U8(major).U8(minor).U32(static_cast<uint32_t>(sections.size()));
    size_t offset = header;
    for (const ModelSection& section : sections) {
        out.String(section.id).U32(section.type).U32(static_cast<uint32_t>(offset));
        offset += section.bytes.size();
    }
    // Must follow the table's order with nothing in between, as the offsets were summed that way.
    for (const ModelSection& section : sections) out.Raw(section.bytes);
    return out.Bytes();
}

// Fields follow one another without names or padding, so one added or left out shifts all that is
// read after it in its section.
inline std::vector<ModelSection> CubeBundleSections(const std::string& version) {
    const CubeModel cube;
    std::vector<ModelSection> sections;
    BundleBytes mesh;
    if (ModelVersionIs(version, {"0.1", "0.2"})) {
        // Usage codes: 0 the position, 3 the normal.
        mesh.U32(2).U32(0).U32(3).U32(3).U32(3);
        mesh.U32(static_cast<uint32_t>(cube.vertices.size()));
        for (float v : cube.vertices) mesh.Float(v);
        mesh.U32(static_cast<uint32_t>(cube.indices.size()));
        for (uint16_t i : cube.indices) mesh.U16(i);
    } else {
        // One mesh with two attributes; the 1 before "cube_part" further down is the count of
        // parts.
        mesh.U32(1).U32(2);
        mesh.U32(3).String("GL_FLOAT").String("VERTEX_ATTRIB_POSITION");
        mesh.U32(3).String("GL_FLOAT").String("VERTEX_ATTRIB_NORMAL");
        mesh.U32(static_cast<uint32_t>(cube.vertices.size()));
        for (float v : cube.vertices) mesh.Float(v);
        mesh.U32(1).String("cube_part").U32(static_cast<uint32_t>(cube.indices.size()));
        for (uint16_t i : cube.indices) mesh.U16(i);
        // The part's bounding box, lowest corner first, is left out for these three versions.
        if (!ModelVersionIs(version, {"0.3", "0.4", "0.5"})) {
            for (float f : {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f}) mesh.Float(f);
        }
    }
    sections.push_back({"cube_mesh", 34, mesh.Bytes()});

    BundleBytes material;
    if (version == "0.1") {
        material.String("cube.png");
    } else if (version == "0.2") {
        material.U32(1).String("cube.png");
    } else {
        material.U32(1).String("cubeskin");
        for (int i = 0; i < 14; ++i) material.Float(0.5f);
        material.U32(1).String("tex").String("cube.png");
        for (int i = 0; i < 4; ++i) material.Float(0.0f);
        material.String("DIFFUSE").String("CLAMP").String("REPEAT");
    }
    sections.push_back({"cube_material", 16, material.Bytes()});

    BundleBytes skin;
    skin.String("bone").Matrix(cube.bindPose).U32(1).String("bone").Matrix(cube.bindPose);
    // Unlike the nested text form, the bone tree is a flat list of links: the child, its parent,
    // then the child's matrix.
    skin.String("root").Matrix(cube.rootTransform).U32(1).String("bone").String("root").Matrix(cube.boneTransform);
    sections.push_back({"cube_skin", 36, skin.Bytes()});

    BundleBytes nodes;
    nodes.U32(2);
    // After the matrix come the count of parts and the count of children, so the bone follows as
    // the root's child and is not among the two top-level nodes.
    nodes.String("root").U8(1).Matrix(cube.rootTransform).U32(0).U32(1);
    nodes.String("bone").U8(0).Matrix(cube.boneTransform).U32(0).U32(0);
    nodes.String("cube").U8(0).Matrix(cube.nodeTransform).U32(1);
    nodes.String("cube_part").String("cubeskin").U32(1).String("bone").Matrix(cube.bindPose).U32(0);
    // The cube's count of children; the zero before it still belongs to its part.
    nodes.U32(0);
    sections.push_back({"cube_nodes", 2, nodes.Bytes()});

    BundleBytes animation;
    // The count of animations and the byte before each key's transforms change at different
    // versions: 0.3 has only the count, 0.4 both, and 0.5 only the byte.
    if (ModelVersionIs(version, {"0.3", "0.4"})) animation.U32(1);
    animation.String("take").Float(0.5f).U32(1).String("bone").U32(2);
    const bool everyTransform = ModelVersionIs(version, {"0.1", "0.2", "0.3"});
    for (const CubeKey& key : kCubeKeys) {
        animation.Float(key.time);
        if (!everyTransform) animation.U8(7);
        for (float f : key.rotation) animation.Float(f);
        for (float f : key.scale) animation.Float(f);
        for (float f : key.translation) animation.Float(f);
    }
    sections.push_back({"takeanimation", 3, animation.Bytes()});
    return sections;
}

inline std::string CubeBundleBinary(const std::string& version) {
    // Reads one digit on each side of the dot, so the version must have the form "0.5", which
    // gives 0 and 5; a second minor digit would be dropped.
    const int major = version[0] - '0';
    const int minor = version[2] - '0';
    return ModelBundleBytes(static_cast<uint8_t>(major), static_cast<uint8_t>(minor), CubeBundleSections(version));
}

} // namespace TestSupport
