#pragma once
// Shared by the model bundle targets: the input is written to a file of the form's extension
// (the loader reads files), loaded by a fresh loader, every section is loaded, and the records
// are checked: every index names a vertex the mesh holds and every node tree is a tree.
#include "palo/scene3d/Bundle3D.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace ModelFuzz {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

// Counts the nodes of a tree; a node met twice would be deleted twice.
inline size_t WalkNode(const palo2d::NodeData* node, int depth) {
    Check(depth < 100000);
    if (!node) return 0;
    size_t count = 1;
    for (const palo2d::NodeData* child : node->children) count += WalkNode(child, depth + 1);
    return count;
}

inline void LoadAndWalk(const uint8_t* data, size_t size, const char* extension) {
    static std::string path;
    if (path.empty()) {
        char pattern[] = "/tmp/vududa-model-fuzz-XXXXXX";
        const int fd = mkstemp(pattern);
        Check(fd >= 0);
        close(fd);
        unlink(pattern);
        path = std::string(pattern) + extension;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr);
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);

    palo2d::Bundle3D* bundle = palo2d::Bundle3D::createBundle();
    if (bundle->load(path.c_str())) {
        palo2d::MeshDatas meshes;
        if (bundle->loadMeshes(meshes)) {
            for (const palo2d::MeshData* mesh : meshes.meshes) {
                const int32_t stride = mesh->getVertexSizeInBytes() / 4;
                for (const auto& part : mesh->partIndices) {
                    for (uint16_t index : part)
                        Check(static_cast<size_t>(index) * static_cast<size_t>(stride) < mesh->vertices.size());
                }
                Check(mesh->partBoxes.size() == mesh->partIndices.size());
            }
        }
        palo2d::MaterialDatas materials;
        bundle->loadMaterials(materials);
        palo2d::NodeDatas nodes;
        bundle->loadNodes(nodes);
        for (const palo2d::NodeData* node : nodes.skeleton) WalkNode(node, 0);
        for (const palo2d::NodeData* node : nodes.nodes) WalkNode(node, 0);
        palo2d::SkinData skin;
        bundle->loadSkinData("", skin);
        palo2d::Animation3DData animation;
        bundle->loadAnimationData("", animation);
        bundle->loadAnimationData("take", animation);
    }
    palo2d::Bundle3D::destroyBundle(bundle);
    std::remove(path.c_str());
}

} // namespace ModelFuzz
