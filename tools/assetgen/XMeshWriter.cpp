/*
 * Writes a mesh as a text .x file: one frame with an identity matrix, holding one mesh with
 * positions, triangles, texture coordinates and a single material. WriteXMesh appends the sections
 * to one string in the order the format expects, using List for the separators and Number for the
 * values.
 */
#include "XMeshWriter.h"

#include <cstdio>

namespace AssetGen {

namespace {

// Fixed notation with six decimals, never an exponent: 0.5 becomes "0.500000".
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.6f", static_cast<double>(value));
    return text;
}

// A list of records: each ends in ';', separated by ',', and the list by one more ';'.
template <typename Each>
void List(std::string& out, size_t count, Each each) {
    // The callback appends its record to the same string, which is why it returns nothing. Two
    // records "a;" and "b;" come out as "a;," and "b;;".
    for (size_t i = 0; i < count; ++i) {
        out += "    ";
        each(i);
        out += i + 1 < count ? ",\n" : ";\n";
    }
}

} // namespace

std::string WriteXMesh(const XMesh& mesh) {
    std::string out = "xof 0303txt 0032\n\n";
    out += "Frame Root {\n";
    out += "  FrameTransformMatrix {\n    1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;\n  }\n";
    out += "  Mesh " + (mesh.mName.empty() ? std::string("mesh") : mesh.mName) + " {\n";
    out += "    " + std::to_string(mesh.mVertices.size()) + ";\n";
    List(out, mesh.mVertices.size(), [&](size_t i) {
        const XVertex& v = mesh.mVertices[i];
        out += Number(v.mX) + ";" + Number(v.mY) + ";" + Number(v.mZ) + ";";
    });
    // Three indices make a triangle; one or two left over at the end are dropped by the division.
    const size_t triangles = mesh.mTriangles.size() / 3;
    out += "    " + std::to_string(triangles) + ";\n";
    List(out, triangles, [&](size_t i) {
        // The leading 3 is the face's corner count, as in "3;0,1,2;".
        out += "3;" + std::to_string(mesh.mTriangles[3 * i]) + "," + std::to_string(mesh.mTriangles[3 * i + 1]) + "," +
               std::to_string(mesh.mTriangles[3 * i + 2]) + ";";
    });
    // One coordinate pair per vertex, in vertex order, so the count repeats that of the positions.
    out += "    MeshTextureCoords {\n    " + std::to_string(mesh.mVertices.size()) + ";\n";
    List(out, mesh.mVertices.size(), [&](size_t i) {
        out += Number(mesh.mVertices[i].mU) + ";" + Number(mesh.mVertices[i].mV) + ";";
    });
    out += "    }\n";
    out += "    MeshMaterialList {\n    1;\n    " + std::to_string(triangles) + ";\n";
    // Every triangle uses material 0, the only one in the list.
    List(out, triangles, [&](size_t) { out += "0"; });
    out += "      Material {\n        1.000000;1.000000;1.000000;1.000000;;\n        0.000000;\n"
           "        0.000000;0.000000;0.000000;;\n        0.000000;0.000000;0.000000;;\n";
    // Without a texture the whole block is left out, so the file never names an empty one.
    if (!mesh.mTexture.empty()) out += "        TextureFilename {\n          \"" + mesh.mTexture + "\";\n        }\n";
    out += "      }\n    }\n";
    out += "  }\n}\n";
    return out;
}

} // namespace AssetGen
