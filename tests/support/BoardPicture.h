#pragma once
// What the board's meshes would draw in the next frame, for comparing one moment of an animation
// with another: each shown fragment's index and its vertices' places, colours and texture
// coordinates, in order.
#include "board/MeshManager.h"
#include "engine3d/scene/CMeshExtBuffer.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace TestSupport {

inline std::vector<std::vector<float>> BoardPicture() {
    namespace RA = Zazi::RivoriApp;
    RA::MeshManager* meshes = RA::MeshManager::GetInstance();
    meshes->Prepare();
    std::vector<std::vector<float>> picture;
    for (int32_t i = 0; i < meshes->GetFragmentCount(); ++i) {
        if (!meshes->IsFragmentShown(i)) continue;
        std::vector<float> fragment{static_cast<float>(i)};
        const Zazi::Engine3D::CMeshExtBuffer* buffer = meshes->GetFragmentBuffer(i);
        const uint32_t count = meshes->GetFragment(i)->mVertexCount;
        const int32_t first = meshes->GetFirstVertex(i);
        if (buffer && first >= 0 && first + count <= buffer->getVertexCount()) {
            const auto* vertices = static_cast<const RA::MergedVertex*>(buffer->getVertices()) + first;
            for (uint32_t v = 0; v < count; ++v) {
                fragment.insert(fragment.end(), {static_cast<float>(vertices[v].mX), static_cast<float>(vertices[v].mY),
                                                 static_cast<float>(vertices[v].Color()), static_cast<float>(vertices[v].mU),
                                                 static_cast<float>(vertices[v].mV)});
            }
        }
        picture.push_back(std::move(fragment));
    }
    return picture;
}

// The fragment indices of a picture.
inline std::vector<float> ShownFragments(const std::vector<std::vector<float>>& picture) {
    std::vector<float> shown;
    for (const std::vector<float>& fragment : picture) shown.push_back(fragment[0]);
    return shown;
}

} // namespace TestSupport
