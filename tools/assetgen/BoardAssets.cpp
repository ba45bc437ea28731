#include "BoardAssets.h"

#include "AtlasPacker.h"
#include "FileOutput.h"
#include "ImageAssets.h"
#include "board/FervoAtlasDescContainer.h"
#include "board/MinoRenderResources.h"

#include <map>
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
                const std::string& descriptionFile, std::vector<Image> images, std::string* messages) {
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
    ok = WriteFileIfChanged(databaseFolder + "/" + descriptionFile, AtlasDescription(atlas), messages) && ok;
    return ok;
}

using Zazi::RivoriApp::FervoAtlasDescContainer;
using Zazi::RivoriApp::MinoRenderResources;

// The one atlas the game's table gives every layer of the list, or -1 (with a line in messages)
// when a layer has none or two layers disagree: the mino meshes sample a single texture, so
// their images cannot be split over atlases.
template <size_t N>
int32_t AtlasOfLayers(const FervoAtlasDescContainer& table, const int32_t (&layers)[N], std::string* messages) {
    const int32_t atlas = table.GetAtlasForLayer(layers[0]);
    for (int32_t layer : layers) {
        if (table.GetAtlasForLayer(layer) >= 0 && table.GetAtlasForLayer(layer) == atlas) continue;
        if (messages) *messages += "layer " + std::to_string(layer) + " does not take the atlas of layer " +
                                   std::to_string(layers[0]) + "\n";
        return -1;
    }
    return atlas;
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
    // The game's plain file names: the start-up sets the empty description suffix.
    FervoAtlasDescContainer table;
    const int32_t minoAtlas = AtlasOfLayers(table, MinoRenderResources::kMinoImageLayers, messages);
    const int32_t glowAtlas = AtlasOfLayers(table, MinoRenderResources::kGlowImageLayers, messages);
    if (minoAtlas < 0 || glowAtlas < 0) return false;
    // Should the table ever put both on one atlas, it gets both kinds of image.
    std::map<int32_t, std::vector<Image>> atlases;
    for (const std::string& name : minoNames) atlases[minoAtlas].push_back(DrawTile(name, 32, ColourOf(name)));
    for (const std::string& name : glowNames) {
        const bool invisible = name == "GlowInvisible.tga";
        atlases[glowAtlas].push_back(DrawGlow(name, 8, 32, invisible ? 0x00FFFFFFu : (ColourOf(name) & 0xC0FFFFFFu)));
    }
    bool ok = true;
    for (auto& [index, images] : atlases) {
        ok = WriteAtlas(root, databaseFolder, FervoAtlasDescContainer::AtlasName(index),
                        table.GetDescriptionFileName(index)->c_str(), std::move(images), messages) &&
             ok;
    }
    const Image placeholder = DrawTile("placeholder.png", 64, 0xFF808080u);
    ok = WriteFileIfChanged(root + "/Static/placeholder.png", WritePng(placeholder), messages) && ok;
    return ok;
}

} // namespace AssetGen
