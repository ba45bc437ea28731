#pragma once
// Small Collada documents written by code, for the loader's tests, its fuzz seeds and its
// benchmark. Each helper gives one element as text; the tests put them together.
#include <cstdio>
#include <string>
#include <vector>

namespace TestSupport {

inline std::string ColladaDocument(const std::string& body, const std::string& version = "1.4.1",
                                   const std::string& upAxis = "Y_UP") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA version=\"" + version + "\"><asset><up_axis>" + upAxis +
           "</up_axis></asset>\n" + body + "</COLLADA>\n";
}

inline std::string ColladaNumbers(const std::vector<float>& values) {
    std::string text;
    char number[32];
    for (size_t i = 0; i < values.size(); ++i) {
        std::snprintf(number, sizeof number, i ? " %g" : "%g", static_cast<double>(values[i]));
        text += number;
    }
    return text;
}

// A float source with its accessor of the given stride (params X, Y, Z, W in order).
inline std::string ColladaSource(const std::string& id, const std::vector<float>& values, int stride) {
    static const char* const kParams[] = {"X", "Y", "Z", "W"};
    std::string params;
    for (int i = 0; i < stride && i < 4; ++i) params += std::string("<param name=\"") + kParams[i] + "\" type=\"float\"/>";
    return "<source id=\"" + id + "\"><float_array id=\"" + id + "-array\" count=\"" + std::to_string(values.size()) +
           "\">" + ColladaNumbers(values) + "</float_array><technique_common><accessor source=\"#" + id +
           "-array\" count=\"" + std::to_string(stride ? values.size() / static_cast<size_t>(stride) : 0) +
           "\" stride=\"" + std::to_string(stride) + "\">" + params + "</accessor></technique_common></source>";
}

inline std::string ColladaInput(const std::string& semantic, const std::string& source, int offset = -1, int set = -1) {
    std::string text = "<input semantic=\"" + semantic + "\" source=\"#" + source + "\"";
    if (offset >= 0) text += " offset=\"" + std::to_string(offset) + "\"";
    if (set >= 0) text += " set=\"" + std::to_string(set) + "\"";
    return text + "/>";
}

inline std::string ColladaGeometry(const std::string& id, const std::string& meshBody) {
    return "<geometry id=\"" + id + "\"><mesh>" + meshBody + "</mesh></geometry>";
}

inline std::string ColladaLibrary(const std::string& name, const std::string& body) {
    return "<library_" + name + ">" + body + "</library_" + name + ">";
}

// An effect of the shading model with a diffuse colour, and the material that instances it.
inline std::string ColladaEffect(const std::string& id, const std::string& model, const std::string& inner) {
    return "<effect id=\"" + id + "\"><profile_COMMON><technique sid=\"common\"><" + model + ">" + inner + "</" + model +
           "></technique></profile_COMMON></effect>";
}

inline std::string ColladaMaterial(const std::string& id, const std::string& effect) {
    return "<material id=\"" + id + "\"><instance_effect url=\"#" + effect + "\"/></material>";
}

// A square grid of cells x cells quads (two triangles each) in the XY plane. With
// declaredSets the vertex declaration holds positions, two UV sets and colours (the
// two-coordinate vertex layout); otherwise the triangles carry normals, two UV sets and
// colours as inputs of their own, and equal corners are merged.
inline std::string ColladaGrid(int cells, bool declaredSets, const std::string& material = "") {
    const int side = cells + 1;
    std::vector<float> positions, uv0, uv1, colors;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            positions.insert(positions.end(), {static_cast<float>(x), static_cast<float>(y), 0.0f});
            uv0.insert(uv0.end(), {static_cast<float>(x) / cells, static_cast<float>(y) / cells});
            uv1.insert(uv1.end(), {static_cast<float>(x % 2), static_cast<float>(y % 2)});
            colors.insert(colors.end(), {static_cast<float>(x) / cells, static_cast<float>(y) / cells, 0.5f, 1.0f});
        }
    }
    std::string mesh = ColladaSource("grid-pos", positions, 3) + ColladaSource("grid-uv0", uv0, 2) +
                       ColladaSource("grid-uv1", uv1, 2) + ColladaSource("grid-col", colors, 4);
    std::string indices;
    auto corner = [&](int index, bool full) {
        const std::string i = std::to_string(index);
        indices += full ? i + " 0 " + i + " " + i + " " + i + " " : i + " ";
    };
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            const int a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            for (int index : {a, b, d, a, d, c}) corner(index, !declaredSets);
        }
    }
    const std::string count = std::to_string(cells * cells * 2);
    const std::string materialAttribute = material.empty() ? "" : " material=\"" + material + "\"";
    if (declaredSets) {
        mesh += "<vertices id=\"grid-vtx\">" + ColladaInput("POSITION", "grid-pos") + ColladaInput("TEXCOORD", "grid-uv0") +
                ColladaInput("TEXCOORD", "grid-uv1") + ColladaInput("COLOR", "grid-col") + "</vertices>";
        mesh += "<triangles count=\"" + count + "\"" + materialAttribute + ">" + ColladaInput("VERTEX", "grid-vtx", 0) +
                "<p>" + indices + "</p></triangles>";
    } else {
        mesh += ColladaSource("grid-nrm", {0.0f, 0.0f, 1.0f}, 3);
        mesh += "<vertices id=\"grid-vtx\">" + ColladaInput("POSITION", "grid-pos") + "</vertices>";
        mesh += "<triangles count=\"" + count + "\"" + materialAttribute + ">" + ColladaInput("VERTEX", "grid-vtx", 0) +
                ColladaInput("NORMAL", "grid-nrm", 1) + ColladaInput("TEXCOORD", "grid-uv0", 2, 0) +
                ColladaInput("TEXCOORD", "grid-uv1", 3, 1) + ColladaInput("COLOR", "grid-col", 4) + "<p>" + indices +
                "</p></triangles>";
    }
    return ColladaDocument(ColladaLibrary("geometries", ColladaGeometry("grid", mesh)));
}

} // namespace TestSupport
