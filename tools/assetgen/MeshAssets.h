#pragma once
// The mesh files of the board kit and the packed mesh databases that serve them (and the atlas
// descriptions) to the engine.
#include <string>

namespace AssetGen {

// The mesh databases the language and asset-size configuration chooses from; every asset size
// gets the same meshes, which are sized at run time.
extern const char* const kMeshDatabaseNames[5];
// The resource group and type the engine's archive serves .x files under.
constexpr unsigned kMeshGroup = 0x4F5EE58Du;
constexpr unsigned kMeshType = 0x2F7D0008u;
// The ".x3g" side files that carry the effect meshes' frames.
constexpr unsigned kSideFileType = 0x2F7D0009u;
// The effect meshes' pictures, which their materials name.
constexpr unsigned kTgaType = 0x2F7D0006u;
// Atlas description files travel in the same databases.
constexpr unsigned kAtlasDescriptionType = 0x4A2A4668u;

// Writes every mesh into folder (made when missing). False, with a line in messages, when a
// file cannot be written.
bool WriteMeshFiles(const std::string& folder, std::string* messages);
// The pictures the effect meshes' materials name, beside the meshes: the loader gives each
// material a texture of that name, and the board then finds the picture by it in the atlas of
// the layer drawing the mesh.
bool WriteEffectMeshPictures(const std::string& folder, std::string* messages);
// Packs the files of meshFolder (meshes and atlas descriptions) into each mesh database under
// assetRoot.
bool PackMeshDatabases(const std::string& meshFolder, const std::string& assetRoot, std::string* messages);

} // namespace AssetGen
