#include "EffectMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace AssetGen {

namespace {

// A quad of the given half sizes around the point (cx, cy), vertices in the kit's order:
// bottom left, bottom right, top right, top left (bottom is the larger y).
XMesh Quad(const std::string& name, float cx, float cy, float halfWidth, float halfHeight, const std::string& texture) {
    XMesh mesh;
    mesh.mName = name;
    mesh.mTexture = texture;
    for (int i = 0; i < 4; ++i) {
        const bool right = i == 1 || i == 2;
        const bool bottom = i == 0 || i == 1;
        XVertex v;
        v.mX = cx + (right ? halfWidth : -halfWidth);
        v.mY = cy + (bottom ? halfHeight : -halfHeight);
        v.mU = right ? 1.0f : 0.0f;
        v.mV = bottom ? 1.0f : 0.0f;
        mesh.mVertices.push_back(v);
    }
    mesh.mTriangles = {0, 1, 2, 0, 2, 3};
    return mesh;
}

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.4f", static_cast<double>(value));
    return text;
}

// How a mesh's layer blends: an additive layer adds colours without reading alpha, so a mesh
// drawn there fades in its brightness.
enum class Fade { kAlpha, kBrightness };

// A side file whose colour channel gives every vertex of the mesh the same colour per frame
// (white with the frame's alpha, or, fading by brightness, grey with it), and optionally a
// texture scroll.
std::string SideFile(const XMesh& mesh, int frames, const std::function<float(int)>& alphaOf, Fade fade,
                     const std::function<float(int)>& scrollOf = nullptr) {
    std::string vertices;
    for (size_t v = 0; v < mesh.mVertices.size(); ++v) {
        if (v) vertices += ';';
        vertices += std::to_string(v);
    }
    std::string out = "<?xml version=\"1.0\"?>\n<Graphics3DExtension>\n";
    out += "<Geometry id=\"" + mesh.mName + "\"><ColorChannel id=\"0\" material_id=\"0\" vertex_id=\"" + vertices + "\">\n";
    for (int frame = 0; frame < frames; ++frame) {
        const float a = std::clamp(alphaOf(frame), 0.0f, 1.0f);
        const std::string grey = fade == Fade::kBrightness ? Number(a) : std::string("1");
        out += "<KeyFrame timestamp=\"" + Number(static_cast<float>(frame) * kEffectFrameSeconds) +
               "\" interpolation=\"LINEAR\"><Color>" + grey + " " + grey + " " + grey + " " + Number(a) +
               "</Color></KeyFrame>\n";
    }
    out += "</ColorChannel></Geometry>\n";
    if (scrollOf) {
        out += "<Geometries><Geometry id=\"" + mesh.mName + "\"><Animation><TextureChannel id=\"0\">\n";
        for (int frame = 0; frame < frames; ++frame) {
            out += "<KeyFrame timestamp=\"" + Number(static_cast<float>(frame) * kEffectFrameSeconds) + "\"><Translation>" +
                   Number(scrollOf(frame)) + " 0 0</Translation></KeyFrame>\n";
        }
        out += "</TextureChannel></Animation></Geometry></Geometries>\n";
    }
    out += "</Graphics3DExtension>\n";
    return out;
}

float Ramp(float t) { return std::clamp(t, 0.0f, 1.0f); }

// The board's effect meshes are drawn in the pixels of the game's window as it opens
// (640 x 1136, UI scale 2, so a cell of 40 pixels and a matrix of ten columns 400 wide). A view
// scales some of them by cell size / (UI scale x 30), two thirds there, so in those directions a
// cell is 60 mesh units; in the others a mesh unit is a pixel.
constexpr float kScaledCell = 60.0f;
constexpr float kMatrixWidthPixels = 400.0f;
constexpr float kBannerPlateHeight = 160.0f;
constexpr float kCountdownNumberPixels = 200.0f;
constexpr float kCountdownStarPixels = 320.0f;

} // namespace

std::vector<EffectMesh> MakeEffectMeshes() {
    std::vector<EffectMesh> meshes;
    auto add = [&](XMesh mesh, int frames, std::function<float(int)> alpha, std::function<float(int)> scroll = nullptr,
                   Fade fade = Fade::kAlpha) {
        EffectMesh effect;
        effect.mSideFile = frames > 0 ? SideFile(mesh, frames, alpha, fade, scroll) : std::string();
        effect.mMesh = std::move(mesh);
        meshes.push_back(std::move(effect));
    };
    // Particles: unit quads round their centre, one frame; the systems colour and scale them.
    add(Quad("particleSmall", 0, 0, 1, 1, "particleSmall.tga"), 0, nullptr);
    add(Quad("circleParticle", 0, 0, 1, 1, "circleParticle.tga"), 0, nullptr);
    add(Quad("destroyerStarParticle", 0, 0, 1, 1, "destroyerStarParticle.tga"), 0, nullptr);
    add(Quad("Snowflake_particle", 0, 0, 1, 1, "Snowflake_particle.tga"), 0, nullptr);
    add(Quad("Snowflake_particleRetro", 0, 0, 1, 1, "Snowflake_particleRetro.tga"), 0, nullptr);
    // The hard-drop trail stands on a mino's top edge, one block wide from the cell's left edge,
    // and rises three cells above it; it fades over a third of a second.
    add(Quad("hardDropTrail", 0.5f * kScaledCell, -1.5f * kScaledCell, 0.5f * kScaledCell, 1.5f * kScaledCell,
             "hardDropWhiteTxt.tga"),
        10, [](int f) { return 1.0f - static_cast<float>(f) / 9.0f; });
    // The clear line covers its row from the matrix's left edge, one cell high down from the row's
    // top edge (only its height is scaled); it flashes in and fades over frames 0 to 10. The shine
    // sweeps across the same width, a little taller than the row. Both lie on an additive layer,
    // and so does the countdown's star.
    add(Quad("clearline", 0.5f * kMatrixWidthPixels, 0.5f * kScaledCell, 0.5f * kMatrixWidthPixels,
             0.5f * kScaledCell, "clearline.tga"),
        11, [](int f) { return f < 2 ? 0.5f + 0.5f * static_cast<float>(f) : 1.0f - static_cast<float>(f - 2) / 8.0f; },
        nullptr, Fade::kBrightness);
    add(Quad("clearlineShine", 0.5f * kMatrixWidthPixels, 0.5f * kScaledCell, 0.5f * kMatrixWidthPixels,
             kScaledCell, "clearlineShine.tga"),
        11, [](int f) { return std::sin(static_cast<float>(f) / 10.0f * 3.14159265f); },
        [](int f) { return -0.5f + static_cast<float>(f) / 10.0f; }, Fade::kBrightness);
    // The banner plate, centred on the matrix, as wide as the matrix and tall enough for the
    // second line, placed a quarter of its height lower, to clear the first: in over frames 0 to
    // 6, held, out at frame 12.
    add(Quad("combosFx", 0, 0, 0.5f * kMatrixWidthPixels, 0.5f * kBannerPlateHeight, "combosFx.tga"), 13,
        [](int f) { return f <= 6 ? static_cast<float>(f) / 6.0f : f < 12 ? 1.0f : 0.0f; });
    // The countdown: 3, 2 and 1 each for a second, the star glowing under them all along. The view
    // stays open on the last frame once the game starts, so every mesh ends fully transparent.
    constexpr int kSecondFrames = 30;
    constexpr int kLastFrame = 3 * kSecondFrames - 1;
    for (int n = 1; n <= 3; ++n) {
        const int shownFrom = (3 - n) * kSecondFrames;
        add(Quad("countdownNo" + std::to_string(n), 0, 0, 0.5f * kCountdownNumberPixels, 0.5f * kCountdownNumberPixels,
                 "countdownNo" + std::to_string(n) + ".tga"),
            3 * kSecondFrames, [shownFrom](int f) {
                const int t = f - shownFrom;
                if (t < 0 || t >= kSecondFrames) return 0.0f;
                return t < 5 ? Ramp(static_cast<float>(t) / 4.0f) : Ramp(1.0f - static_cast<float>(t - 20) / 9.0f);
            });
    }
    add(Quad("countdownStar", 0, 0, 0.5f * kCountdownStarPixels, 0.5f * kCountdownStarPixels, "countdownStar.tga"),
        3 * kSecondFrames, [](int f) {
            const float glow = 0.6f + 0.4f * std::sin(static_cast<float>(f) * 0.21f);
            return glow * Ramp(static_cast<float>(kLastFrame - f) / 9.0f);
        },
        nullptr, Fade::kBrightness);
    return meshes;
}

} // namespace AssetGen
