#include "BoardAssets.h"

#include "AtlasPacker.h"
#include "FileOutput.h"
#include "ImageAssets.h"
#include "board/MinoRenderResources.h"

#include <set>
#include <vector>

namespace AssetGen {

namespace {

// A steady colour per name, so every look differs and reruns give the same bytes.
uint32_t ColourOf(const std::string& name) {
    uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return 0xFF000000u | (hash & 0x00FFFFFFu) | 0x00404040u;
}

bool WriteAtlas(const std::string& root, const std::string& databaseFolder, const std::string& name,
                std::vector<Image> images, std::string* messages) {
    const PackedAtlas atlas = PackAtlas("Atlas_" + name + ".png", std::move(images));
    if (atlas.mPlacements.empty()) {
        if (messages) *messages += "atlas " + name + " does not fit one texture\n";
        return false;
    }
    const std::string png = WritePng(atlas.mTexture);
    if (png.empty()) {
        if (messages) *messages += "cannot encode " + atlas.mTexture.mName + "\n";
        return false;
    }
    bool ok = WriteFileIfChanged(root + "/images/" + atlas.mTexture.mName, png, messages);
    ok = WriteFileIfChanged(databaseFolder + "/Atlas_" + name + ".atlasmapstring", AtlasDescription(atlas), messages) && ok;
    return ok;
}

} // namespace

bool WriteBoardAssets(const std::string& root, const std::string& databaseFolder, std::string* messages) {
    std::set<std::string> minoNames, glowNames;
    for (int32_t kind = 0; kind < Zazi::RivoriApp::MinoRenderResources::kDisplayKinds; ++kind) {
        std::string names[5];
        Zazi::RivoriApp::MinoRenderResources::GetImageNames(kind, names);
        for (int i = 0; i < 3; ++i) minoNames.insert(names[i]);
        for (int i = 3; i < 5; ++i) glowNames.insert(names[i]);
    }
    std::vector<Image> minos, glows;
    for (const std::string& name : minoNames) minos.push_back(DrawTile(name, 32, ColourOf(name)));
    for (const std::string& name : glowNames) {
        const bool invisible = name == "GlowInvisible.tga";
        glows.push_back(DrawGlow(name, 8, 32, invisible ? 0x00FFFFFFu : (ColourOf(name) & 0xC0FFFFFFu)));
    }
    bool ok = WriteAtlas(root, databaseFolder, kMinoAtlas, std::move(minos), messages);
    ok = WriteAtlas(root, databaseFolder, kGlowAtlas, std::move(glows), messages) && ok;
    const Image placeholder = DrawTile("placeholder.png", 64, 0xFF808080u);
    ok = WriteFileIfChanged(root + "/Static/placeholder.png", WritePng(placeholder), messages) && ok;
    return ok;
}

} // namespace AssetGen
