/*
 * Builds XML by joining strings: small helpers return single elements, the scene functions nest
 * them, and ColladaDocument wraps the result last. Elements find each other by id, so a source, a
 * material or an effect has to be given the same name where it is defined and where it is used.
 * The helpers take ids bare and add the "#" of a reference themselves, while hand-written pieces
 * spell it out. Text goes in unescaped, and nothing checks that an id exists or that the indices
 * fit their sources, so the caller answers for both. No state is kept between calls.
 */
#pragma once
// Small Collada documents written by code, for the loader's tests, its fuzz seeds and its
// benchmark. Each helper gives one element as text; the tests put them together.
#include <cstdio>
#include <string>
#include <vector>

namespace TestSupport {

// The body is placed after the asset element as it stands, so it has to be complete elements,
// including the scene element if the document needs one.
inline std::string ColladaDocument(const std::string& body, const std::string& version = "1.4.1",
                                   const std::string& upAxis = "Y_UP") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA version=\"" + version + "\"><asset><up_axis>" + upAxis +
           "</up_axis></asset>\n" + body + "</COLLADA>\n";
}

// An empty list gives an empty string. Six significant digits are kept, so 1/3 is written as
// 0.333333 and does not read back as exactly the same float.
inline std::string ColladaNumbers(const std::vector<float>& values) {
    std::string text;
    char number[32];
    for (size_t i = 0; i < values.size(); ++i) {
        // Only the numbers after the first bring a leading space, so {0, 0.5, 1} becomes "0 0.5
        // 1". The longest %g text of a float is far below 32 characters.
        std::snprintf(number, sizeof number, i ? " %g" : "%g", static_cast<double>(values[i]));
        text += number;
    }
    return text;
}

// A float source with its accessor of the given stride (params X, Y, Z, W in order).
inline std::string ColladaSource(const std::string& id, const std::vector<float>& values, int stride) {
    static const char* const kParams[] = {"X", "Y", "Z", "W"};
    std::string params;
    // The names run out after W, so a stride above 4 still writes its full stride attribute but
    // only four params. Colour sources get these same names, not R, G, B, A.
    for (int i = 0; i < stride && i < 4; ++i) params += std::string("<param name=\"") + kParams[i] + "\" type=\"float\"/>";
    // The accessor reaches the array through the id with "-array" added, so both places must build
    // it alike. Its count is in whole elements: 8 values with stride 2 give 4, and leftover values
    // are not counted. Stride 0 writes count 0 instead of dividing by zero.
    return "<source id=\"" + id + "\"><float_array id=\"" + id + "-array\" count=\"" + std::to_string(values.size()) +
           "\">" + ColladaNumbers(values) + "</float_array><technique_common><accessor source=\"#" + id +
           "-array\" count=\"" + std::to_string(stride ? values.size() / static_cast<size_t>(stride) : 0) +
           "\" stride=\"" + std::to_string(stride) + "\">" + params + "</accessor></technique_common></source>";
}

// A negative offset or set leaves the attribute out, as inputs inside a vertices element need; 0
// is a real value and is written.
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
    // The model becomes the tag around the inner text, so it must be an element name such as
    // "phong", and inner must hold channel elements such as diffuse.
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
    // A side has one more vertex than it has cells: 2 cells give 3 x 3 = 9 vertices and 8
    // triangles. At least one cell is needed, because the coordinates below are divided by the
    // cell count.
    const int side = cells + 1;
    std::vector<float> positions, uv0, uv1, colors;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            positions.insert(positions.end(), {static_cast<float>(x), static_cast<float>(y), 0.0f});
            uv0.insert(uv0.end(), {static_cast<float>(x) / cells, static_cast<float>(y) / cells});
            // The second UV set flips between 0 and 1 from vertex to vertex while the first runs
            // smoothly from 0 to 1, so the two can't be mistaken for each other.
            uv1.insert(uv1.end(), {static_cast<float>(x % 2), static_cast<float>(y % 2)});
            colors.insert(colors.end(), {static_cast<float>(x) / cells, static_cast<float>(y) / cells, 0.5f, 1.0f});
        }
    }
    std::string mesh = ColladaSource("grid-pos", positions, 3) + ColladaSource("grid-uv0", uv0, 2) +
                       ColladaSource("grid-uv1", uv1, 2) + ColladaSource("grid-col", colors, 4);
    std::string indices;
    auto corner = [&](int index, bool full) {
        const std::string i = std::to_string(index);
        // A full corner has five indices in the order of the input offsets further down: position,
        // normal, two UV sets, colour. Vertex 4 gives "4 0 4 4 4"; the normal index stays 0
        // because there is only one normal. The short form is the vertex index alone.
        indices += full ? i + " 0 " + i + " " + i + " " + i + " " : i + " ";
    };
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            // The corners are a lower left, b lower right, c upper left and d upper right. With 2
            // cells, the cell at x 1, y 0 has a 1, b 2, c 4, d 5 and gives triangles 1 2 5 and 1 5
            // 4, both counter-clockwise seen from +Z, which agrees with the +Z normal.
            const int a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            for (int index : {a, b, d, a, d, c}) corner(index, !declaredSets);
        }
    }
    const std::string count = std::to_string(cells * cells * 2);
    const std::string materialAttribute = material.empty() ? "" : " material=\"" + material + "\"";
    if (declaredSets) {
        // All sets hang on the vertex declaration, so one index picks them together and the
        // triangles need a single input.
        mesh += "<vertices id=\"grid-vtx\">" + ColladaInput("POSITION", "grid-pos") + ColladaInput("TEXCOORD", "grid-uv0") +
                ColladaInput("TEXCOORD", "grid-uv1") + ColladaInput("COLOR", "grid-col") + "</vertices>";
        mesh += "<triangles count=\"" + count + "\"" + materialAttribute + ">" + ColladaInput("VERTEX", "grid-vtx", 0) +
                "<p>" + indices + "</p></triangles>";
    } else {
        mesh += ColladaSource("grid-nrm", {0.0f, 0.0f, 1.0f}, 3);
        mesh += "<vertices id=\"grid-vtx\">" + ColladaInput("POSITION", "grid-pos") + "</vertices>";
        // Offsets 0 to 4 must stay in step with the order in which the corner lambda writes its
        // indices; changing one side alone would make the reader take indices from the wrong
        // source.
        mesh += "<triangles count=\"" + count + "\"" + materialAttribute + ">" + ColladaInput("VERTEX", "grid-vtx", 0) +
                ColladaInput("NORMAL", "grid-nrm", 1) + ColladaInput("TEXCOORD", "grid-uv0", 2, 0) +
                ColladaInput("TEXCOORD", "grid-uv1", 3, 1) + ColladaInput("COLOR", "grid-col", 4) + "<p>" + indices +
                "</p></triangles>";
    }
    return ColladaDocument(ColladaLibrary("geometries", ColladaGeometry("grid", mesh)));
}

// A document that touches every reader: images (a file and embedded pixels), effects with
// sampler and surface parameters, materials, a geometry of triangles, a polylist and polygons
// with two bound materials, a camera, a light, an animation library and a visual scene of
// transformed nodes that instance all of them.
inline std::string ColladaFullScene() {
    // The corners run counter-clockwise from the origin, so 0 1 2 3 is the outline of the unit
    // square.
    const std::vector<float> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::string images = ColladaLibrary(
        "images", "<image id=\"file\"><init_from>tex.tga</init_from></image>"
                  "<image id=\"pix\" width=\"2\" height=\"2\"><data>FFFF0000 FF00FF00 FF0000FF FFFFFFFF</data></image>");
    // The first effect reaches its image in steps: the diffuse texture names "samp", whose source
    // is "surf", whose init_from is the image id "file". The second names its image directly, and
    // the third has only a colour. Each uses a different shading model.
    const std::string effects = ColladaLibrary(
        "effects",
        "<effect id=\"fx-tex\"><profile_COMMON>"
        "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>file</init_from></surface></newparam>"
        "<newparam sid=\"samp\"><sampler2D><source>surf</source><wrap_s>WRAP</wrap_s><wrap_t>WRAP</wrap_t>"
        "<minfilter>LINEAR_MIPMAP_NEAREST</minfilter><magfilter>NEAREST</magfilter><mipfilter>LINEAR</mipfilter>"
        "</sampler2D></newparam><newparam sid=\"scale\"><float3>1 2 3</float3></newparam>"
        "<technique sid=\"common\"><phong><emission><color>0 0 0 1</color></emission>"
        "<diffuse><texture texture=\"samp\" texcoord=\"uv0\"/></diffuse><shininess><float>20</float></shininess>"
        "<transparent><color>1 1 1 0.5</color></transparent></phong></technique>"
        "<extra><technique><double_sided>1</double_sided></technique></extra></profile_COMMON></effect>" +
            ColladaEffect("fx-pix", "blinn", "<diffuse><texture texture=\"#pix\"/></diffuse>") +
            ColladaEffect("fx-red", "lambert", "<diffuse><color>1 0 0 1</color></diffuse>"));
    const std::string materials = ColladaLibrary("materials", ColladaMaterial("m-tex", "fx-tex") +
                                                                  ColladaMaterial("m-pix", "fx-pix") +
                                                                  ColladaMaterial("m-red", "fx-red"));
    // The index lists follow their inputs. Triangles take three per corner, so 2 x 3 x 3 = 18
    // numbers; the polylist takes vertex and colour pairs, alternating the two colours; the
    // polygon takes vertices alone. The symbols "a" and "b" get their materials only where the
    // scene instances the geometry.
    const std::string mesh =
        ColladaSource("pos", square, 3) + ColladaSource("nrm", {0, 0, 1}, 3) +
        ColladaSource("uv", {0, 0, 1, 0, 1, 1, 0, 1}, 2) + ColladaSource("col", {1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 1}, 4) +
        "<vertices id=\"vtx\">" + ColladaInput("POSITION", "pos") + "</vertices>" +
        "<triangles count=\"2\" material=\"a\">" + ColladaInput("VERTEX", "vtx", 0) + ColladaInput("NORMAL", "nrm", 1) +
        ColladaInput("TEXCOORD", "uv", 2, 0) + "<p>0 0 0 1 0 1 2 0 2 0 0 0 2 0 2 3 0 3</p></triangles>" +
        "<polylist count=\"1\" material=\"b\">" + ColladaInput("VERTEX", "vtx", 0) + ColladaInput("COLOR", "col", 1) +
        "<vcount>4</vcount><p>0 0 1 1 2 0 3 1</p></polylist>" + "<polygons count=\"1\" material=\"a\">" +
        ColladaInput("VERTEX", "vtx", 0) + "<p>0 1 2 3</p></polygons>";
    const std::string geometries = ColladaLibrary("geometries", ColladaGeometry("quad-lib", mesh));
    const std::string cameras = ColladaLibrary(
        "cameras", "<camera id=\"cam\"><optics><technique_common><perspective><yfov>45</yfov><znear>0.1</znear>"
                   "<zfar>100</zfar></perspective></technique_common></optics></camera>");
    // The directional colour has three components and the point colour four, so both lengths get
    // read.
    const std::string lights = ColladaLibrary(
        "lights", "<light id=\"sun\"><technique_common><directional><color>1 1 0.5</color></directional>"
                  "</technique_common></light><light id=\"bulb\"><technique_common><point><color>1 0 0 1</color>"
                  "<constant_attenuation>1</constant_attenuation><linear_attenuation>0.5</linear_attenuation>"
                  "<quadratic_attenuation>0.25</quadratic_attenuation></point></technique_common></light>");
    // Written by hand because ColladaSource can only name its params X, Y, Z, W and write float
    // arrays, while this needs a TIME param and an array of names.
    const std::string animations = ColladaLibrary(
        "animations",
        "<animation id=\"spin\"><source id=\"spin-in\"><float_array id=\"spin-in-array\" count=\"2\">0 1</float_array>"
        "<technique_common><accessor source=\"#spin-in-array\" count=\"2\"><param name=\"TIME\" type=\"float\"/>"
        "</accessor></technique_common></source><source id=\"spin-int\"><Name_array id=\"spin-int-array\" count=\"2\">"
        "LINEAR LINEAR</Name_array></source><sampler id=\"spin-s\"><input semantic=\"INPUT\" source=\"#spin-in\"/>"
        "<input semantic=\"INTERPOLATION\" source=\"#spin-int\"/></sampler>"
        "<channel source=\"#spin-s\" target=\"holder/rotateY.ANGLE\"/></animation>");
    // The holder node lists six kinds of transform in a row, and its bind_material ties symbol "a"
    // to m-tex and "b" to m-pix. The scene element at the end picks the visual scene by its id.
    const std::string scene =
        "<library_visual_scenes><visual_scene id=\"world\"><node id=\"holder\"><translate>1 2 3</translate>"
        "<rotate>0 1 0 90</rotate><scale>2 2 2</scale><matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>"
        "<lookat>0 0 5 0 0 0 0 1 0</lookat><skew>10 0 1 0 1 0 0</skew>"
        "<instance_geometry url=\"#quad-lib\"><bind_material><technique_common>"
        "<instance_material symbol=\"a\" target=\"#m-tex\"/><instance_material symbol=\"b\" target=\"#m-pix\"/>"
        "</technique_common></bind_material></instance_geometry>"
        "<node id=\"child\"><instance_light url=\"#bulb\"/><instance_node url=\"#sun\"/></node></node>"
        "<node id=\"eye\"><instance_camera url=\"#cam\"/></node></visual_scene></library_visual_scenes>"
        "<scene><instance_visual_scene url=\"#world\"/></scene>";
    return ColladaDocument(images + effects + materials + geometries + cameras + lights + animations + scene);
}

// The same kind of content in a version 1.3 document: image sources as attributes, legacy
// textures and materials by inputs, lights by parameters, no animations.
inline std::string ColladaLegacyScene() {
    // The polygons name the material by its id with no binding, and from there the chain is "mat",
    // then texture "tex", then image "img". The spaces around the file name are part of the
    // attribute value. The vertex input is written out because this form has idx where
    // ColladaInput would write offset.
    const std::string body =
        "<library type=\"IMAGE\"><image id=\"img\" source=\" tex.tga \"/></library>"
        "<library type=\"TEXTURE\"><texture id=\"tex\"><technique profile=\"COMMON\">"
        "<input semantic=\"IMAGE\" source=\"#img\"/></technique></texture></library>"
        "<library type=\"MATERIAL\"><material id=\"mat\"><shader><technique profile=\"COMMON\">"
        "<input semantic=\"TEXTURE\" source=\"#tex\"/></technique></shader></material></library>"
        "<library type=\"LIGHT\"><light id=\"lamp\" type=\"POINT\"><technique profile=\"COMMON\">"
        "<param name=\"COLOR\" type=\"float3\">1 0.5 0</param></technique></light></library>"
        "<library type=\"GEOMETRY\">" +
        ColladaGeometry("g", ColladaSource("pos", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 3) + "<vertices id=\"v\">" +
                                 ColladaInput("POSITION", "pos") + "</vertices><polygons count=\"1\" material=\"mat\">" +
                                 "<input semantic=\"VERTEX\" source=\"#v\" idx=\"0\"/><p>0 1 2</p></polygons>") +
        "</library><scene id=\"s\"><node id=\"n\"><instance url=\"#g\"/></node></scene>";
    return ColladaDocument(body, "1.3.1");
}

} // namespace TestSupport
