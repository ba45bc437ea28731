#include "BoardAssets.h"

#include "AtlasPacker.h"
#include "FileOutput.h"
#include "GamePlayViewAssets.h"
#include "ImageAssets.h"
#include "SideViewAssets.h"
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

// The piece colours of the mino families, so that a piece is known by its colour on the board;
// the ghost is a faint white; every other look keeps its steady colour per name.
uint32_t MinoColourOf(const std::string& name) {
    struct Family {
        const char* mPrefix;
        uint32_t mArgb;
    };
    static const Family kPieceColours[] = {
        {"MinoYellow", 0xFFF2D23Cu}, {"MinoLightBlue", 0xFF38D4EEu}, {"MinoPurple", 0xFFA24EDCu},
        {"MinoOrange", 0xFFF08A24u}, {"MinoDarkBlue", 0xFF3058DCu},  {"MinoGreen", 0xFF48C248u},
        {"MinoRed", 0xFFDE3838u},    {"MinoWhite", 0xFFF0F0F0u},     {"MinoGhost", 0x58FFFFFFu},
    };
    for (const Family& family : kPieceColours) {
        const std::string prefix = family.mPrefix;
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() <= prefix.size()) continue;
        // "MinoRed" is not "MinoRedX...": the family name is followed by its variant.
        const char next = name[prefix.size()];
        if (next == 'S' || next == 'F' || next == 'H') return family.mArgb;
    }
    return ColourOf(name);
}

// The kit draws a mino's quad 1.2 cells wide from the cell's top left corner: the tile fills the
// first 5/6 of the picture and the rest is clear, so that the tile covers its cell exactly.
Image DrawMinoPicture(const std::string& name, uint32_t tileSize) {
    const uint32_t size = tileSize * 6 / 5;
    const Image tile = DrawTile(name, tileSize, MinoColourOf(name));
    Image image = MakeImage(name, size, size, 0);
    for (uint32_t y = 0; y < tileSize; ++y) {
        for (uint32_t x = 0; x < tileSize; ++x) image.At(x, y) = tile.mPixels[static_cast<size_t>(y) * tileSize + x];
    }
    return image;
}

// The glow layer adds its colours to what lies below (its alpha is not read): the colour itself
// fades, so that a glow fades out and the invisible glow adds nothing.
Image DrawAddedGlow(const std::string& name, uint32_t width, uint32_t height, uint32_t argb) {
    Image image = DrawGlow(name, width, height, argb);
    for (uint32_t& pixel : image.mPixels) {
        const uint32_t a = pixel >> 24;
        auto channel = [&](int shift) { return (((pixel >> shift) & 0xFFu) * a / 255u) << shift; };
        pixel = (a << 24) | channel(16) | channel(8) | channel(0);
    }
    return image;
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
    for (const std::string& name : minoNames) atlases[minoAtlas].push_back(DrawMinoPicture(name, 30));
    for (const std::string& name : glowNames) {
        const bool invisible = name == "GlowInvisible.tga";
        atlases[glowAtlas].push_back(DrawAddedGlow(name, 8, 32, invisible ? 0x00FFFFFFu : (ColourOf(name) & 0xC0FFFFFFu)));
    }
    bool ok = AddSideViewImages(atlases, messages);
    ok = WriteSideViewMeshes(databaseFolder, messages) && ok;
    // The game scene's other views draw from the same atlases.
    ok = AddGamePlayViewImages(table, atlases, messages) && ok;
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
