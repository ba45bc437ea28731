// OBJ models: any bytes loaded as an ".obj" file (its material files looked up beside it), and
// the records checked: every index names a vertex of its mesh and every node names its parts.
#include "fuzz/Bundle3DFuzzCheck.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static std::string path;
    if (path.empty()) {
        char pattern[] = "/tmp/vududa-obj-fuzz-XXXXXX";
        const int fd = mkstemp(pattern);
        ModelFuzz::Check(fd >= 0);
        close(fd);
        unlink(pattern);
        path = std::string(pattern) + ".obj";
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    ModelFuzz::Check(file != nullptr);
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
    palo2d::MeshDatas meshes;
    palo2d::MaterialDatas materials;
    palo2d::NodeDatas nodes;
    if (palo2d::Bundle3D::loadObj(meshes, materials, nodes, path.c_str(), nullptr)) {
        ModelFuzz::Check(meshes.meshes.size() == nodes.nodes.size());
        for (size_t i = 0; i < meshes.meshes.size(); ++i) {
            const palo2d::MeshData& mesh = *meshes.meshes[i];
            const size_t stride = static_cast<size_t>(mesh.getVertexSizeInBytes() / 4);
            for (const auto& part : mesh.partIndices) {
                for (uint16_t index : part) ModelFuzz::Check(index * stride < mesh.vertices.size());
            }
            ModelFuzz::Check(nodes.nodes[i]->modelParts.size() == mesh.partIndices.size());
        }
    }
    std::remove(path.c_str());
    return 0;
}
