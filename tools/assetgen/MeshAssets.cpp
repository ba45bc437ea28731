/*
 * Writes the board's pivot quads and effect meshes as files in one folder, draws the pictures the
 * effect meshes name, and packs that folder into each mesh database. PackMeshDatabases reads what
 * is in the folder at that moment, so the files have to be written before it runs. A failure is
 * remembered in the result while the remaining files are still attempted.
 */
#include "MeshAssets.h"

#include "BoardArt.h"
#include "EffectMeshes.h"
#include "FileOutput.h"
#include "QuadMeshes.h"
#include "XMeshWriter.h"
#include "data/resources/PackTool.h"

namespace AssetGen {

const char* const kMeshDatabaseNames[5] = {"meshesSize100.db", "meshesSize150.db", "meshesSize170.db",
                                           "meshesSize200.db", "meshesSize425.db"};

bool WriteMeshFiles(const std::string& folder, std::string* messages) {
    bool ok = true;
    for (int anchor = 0; anchor < kPivotCount; ++anchor) {
        for (int flip = 0; flip < kFlipCount; ++flip) {
            const XMesh mesh = MakePivotQuad(anchor, flip);
            // The write stands left of the && so that an earlier failure does not skip it.
            ok = WriteFileIfChanged(folder + "/" + mesh.mName + ".x", WriteXMesh(mesh), messages) && ok;
        }
    }
    for (const EffectMesh& effect : MakeEffectMeshes()) {
        ok = WriteFileIfChanged(folder + "/" + effect.mMesh.mName + ".x", WriteXMesh(effect.mMesh), messages) && ok;
        // Effects without side data get no .x3g file at all, not an empty one.
        if (!effect.mSideFile.empty())
            ok = WriteFileIfChanged(folder + "/" + effect.mMesh.mName + ".x3g", effect.mSideFile, messages) && ok;
    }
    return ok;
}

bool WriteEffectMeshPictures(const std::string& folder, std::string* messages) {
    bool ok = true;
    for (const EffectMesh& effect : MakeEffectMeshes()) {
        ok = WriteFileIfChanged(folder + "/" + effect.mMesh.mTexture, WriteTga(DrawBoardPicture(effect.mMesh.mTexture)),
                                messages) &&
             ok;
    }
    return ok;
}

bool PackMeshDatabases(const std::string& meshFolder, const std::string& assetRoot, std::string* messages) {
    Zazi::ResourceMan::PackTool::BuildOptions options;
    options.mDefaultGroup = kMeshGroup;
    // These pairs tie a file's extension to its resource type.
    options.mTypeNames.push_back({kMeshType, u"x"});
    options.mTypeNames.push_back({kSideFileType, u"x3g"});
    options.mTypeNames.push_back({kTgaType, u"tga"});
    options.mTypeNames.push_back({kAtlasDescriptionType, u"atlasmapstring"});
    bool ok = true;
    for (const char* name : kMeshDatabaseNames) {
        // A fresh string per package, so an error message carries just that package's output.
        kelvstl::string lines;
        const std::string package = assetRoot + "/" + name;
        if (!Zazi::ResourceMan::PackTool::BuildPackage(meshFolder.c_str(), package.c_str(), options, &lines)) {
            ok = false;
            if (messages) *messages += "cannot pack " + package + ": " + std::string(lines.c_str()) + "\n";
        } else {
            NoteWrittenPath(package);
        }
    }
    return ok;
}

} // namespace AssetGen
