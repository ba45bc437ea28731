#pragma once
// Small .x3g side files for the reader's tests and the fuzz seeds. They address a geometry
// "board" of two mesh buffers whose vertex map knows corners 0 to 7.
#include <string>

namespace TestSupport {

inline std::string X3gDocument(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<Graphics3DExtension>" + body + "</Graphics3DExtension>\n";
}

// Texture layer 0 scrolled by (0.25, 0.5, 0) at 0, 0.5 and 1 s.
inline const std::string kX3gScrolling =
    "<Geometries><Geometry id=\"board\"><Animation><TextureChannel id=\"0\">"
    "<KeyFrame timestamp=\"0.0\"><Translation>0.25 0.5 0</Translation><Rotation>1 2 3</Rotation></KeyFrame>"
    "<KeyFrame timestamp=\"0.5\"><Translation>0.25 0.5 0</Translation></KeyFrame>"
    "<KeyFrame timestamp=\"1.0\"><Translation>0.25 0.5 0</Translation></KeyFrame>"
    "</TextureChannel></Animation></Geometry></Geometries>";

// Colour keys for corners 3 and 7 of buffer 1 (one linear, one stepped), then corner 1, then a
// channel that only attaches an animation to buffer 0, then one for a buffer the mesh lacks.
inline const std::string kX3gColors =
    "<Geometry id=\"board\">"
    "<ColorChannel id=\"0\" material_id=\"1\" vertex_id=\"3;7;-1;8\">"
    "<KeyFrame timestamp=\"0\" interpolation=\"LINEAR\"><Color>1 0 0 1</Color></KeyFrame>"
    "<KeyFrame timestamp=\"0.0015\" interpolation=\"linear\"><Color>0.5 0.5 0.5 0.5</Color></KeyFrame>"
    "</ColorChannel>"
    "<ColorChannel id=\"0\" material_id=\"1\" vertex_id=\"1\">"
    "<KeyFrame timestamp=\"2\"><Color>0 0 1 1</Color></KeyFrame></ColorChannel>"
    "<ColorChannel id=\"2\" material_id=\"0\" vertex_id=\"1\">"
    "<KeyFrame timestamp=\"2\"><Color>0 0 1 1</Color></KeyFrame></ColorChannel>"
    "<ColorChannel id=\"0\" material_id=\"2\" vertex_id=\"1\"><KeyFrame timestamp=\"2\"/></ColorChannel>"
    "</Geometry>";

} // namespace TestSupport
