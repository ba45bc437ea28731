#pragma once
// Helpers of the renderer's tests: quads of known vertices, a camera bridge whose visiting
// camera the test controls, and the draw calls a recording GL saw.
#include "palo/renderer/CameraBridge.h"
#include "palo/renderer/CustomCommand.h"
#include "palo/renderer/TrianglesCommand.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/VertexQuad.h"
#include "support/RecordingGl.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace PaloRendererTests {

// An axis-aligned quad from (x, y) with this size and colour, texture corners (0, 1) top left.
inline palo2d::V3F_C4B_T2F_Quad MakeQuad(float x, float y, float w, float h, palo2d::Color4B colour = {255, 255, 255, 255}) {
    palo2d::V3F_C4B_T2F_Quad quad;
    quad.tl.vertices = palo2d::Vec3(x, y + h, 0.0f);
    quad.bl.vertices = palo2d::Vec3(x, y, 0.0f);
    quad.tr.vertices = palo2d::Vec3(x + w, y + h, 0.0f);
    quad.br.vertices = palo2d::Vec3(x + w, y, 0.0f);
    quad.tl.texCoords = {0.0f, 0.0f};
    quad.bl.texCoords = {0.0f, 1.0f};
    quad.tr.texCoords = {1.0f, 0.0f};
    quad.br.texCoords = {1.0f, 1.0f};
    quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = colour;
    return quad;
}

// Vertices and indices a triangles command points into, with as many of each as asked for.
struct TriangleArrays {
    std::vector<palo2d::V3F_C4B_T2F> verts;
    std::vector<unsigned short> indices;

    TriangleArrays(int vertexCount, int indexCount) : verts(vertexCount), indices(indexCount) {
        for (int i = 0; i < indexCount; ++i) indices[i] = static_cast<unsigned short>(i % vertexCount);
    }
    palo2d::TrianglesCommand::Triangles Triangles() {
        return {verts.data(), indices.data(), static_cast<int32_t>(verts.size()), static_cast<int32_t>(indices.size())};
    }
};

// A camera the test makes visit; its depth of a transform is the transform's z translation and
// its projection drops z.
class FakeCameraBridge : public palo2d::CameraBridge {
public:
    FakeCameraBridge() { palo2d::CameraBridge::install(this); }
    ~FakeCameraBridge() override { palo2d::CameraBridge::install(nullptr); }
    FakeCameraBridge(const FakeCameraBridge&) = delete;
    FakeCameraBridge& operator=(const FakeCameraBridge&) = delete;

    palo2d::Camera* getVisitingCamera() override { return mVisiting ? Token() : nullptr; }
    float getDepthInView(palo2d::Camera*, const palo2d::Mat4& transform) override { return transform.m[14]; }
    bool isRunningSceneDefaultCamera(palo2d::Camera*) override { return mIsDefault; }
    palo2d::Vec2 projectGL(palo2d::Camera*, const palo2d::Vec3& point) override { return {point.x, point.y}; }

    bool mVisiting = false;
    bool mIsDefault = true;

private:
    palo2d::Camera* Token() { return reinterpret_cast<palo2d::Camera*>(&mTokenByte); }
    char mTokenByte = 0;
};

// A custom command that writes its name into a shared log when the renderer runs it.
struct NamedCommand {
    palo2d::CustomCommand command;
    std::string name;

    NamedCommand(std::string commandName, std::vector<std::string>* log) : name(std::move(commandName)) {
        command.func = [this, log] { log->push_back(name); };
    }
};

// One glDrawElements as the recording saw it.
struct DrawCall {
    long count;
    long byteOffset;
    bool operator==(const DrawCall& other) const { return count == other.count && byteOffset == other.byteOffset; }
};

inline std::ostream& operator<<(std::ostream& out, const DrawCall& call) {
    return out << "{" << call.count << " indices at byte " << call.byteOffset << "}";
}

inline std::vector<DrawCall> DrawCallsOf(const std::vector<TestSupport::GlCall>& calls) {
    std::vector<DrawCall> draws;
    for (const TestSupport::GlCall& call : calls) {
        if (call.mName != "glDrawElements") continue;
        const std::string& offset = call.mArgs[3];
        draws.push_back({std::atol(call.mArgs[1].c_str()), offset == "null" ? 0 : std::strtol(offset.c_str(), nullptr, 16)});
    }
    return draws;
}

} // namespace PaloRendererTests
