#include "BoardAssets.h"

#include "AtlasPacker.h"
#include "BoardArt.h"
#include "BoardArtNames.h"
#include "FileOutput.h"
#include "ImageAssets.h"
#include "board/FervoAtlasDescContainer.h"
#include "board/MinoRenderResources.h"

#include <map>
#include <set>
#include <vector>

namespace AssetGen {

namespace {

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
using Zazi::RivoriApp::FervoRetroAtlasDescContainer;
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
    for (int32_t kind = 0; kind < MinoRenderResources::kDisplayKinds; ++kind) {
        std::string names[5];
        MinoRenderResources::GetImageNames(kind, names);
        for (int i = 0; i < 3; ++i) minoNames.insert(names[i]);
        for (int i = 3; i < 5; ++i) glowNames.insert(names[i]);
    }
    // The game's plain file names: the start-up sets the empty description suffix.
    FervoAtlasDescContainer table;
    const int32_t minoAtlas = AtlasOfLayers(table, MinoRenderResources::kMinoImageLayers, messages);
    const int32_t glowAtlas = AtlasOfLayers(table, MinoRenderResources::kGlowImageLayers, messages);
    if (minoAtlas < 0 || glowAtlas < 0) return false;
    // Each atlas's names first (an image drawn on several layers goes into each of their
    // atlases), then every picture drawn once.
    std::map<int32_t, std::set<std::string>> namesOf;
    for (const std::string& name : minoNames) namesOf[minoAtlas].insert(name);
    for (const std::string& name : glowNames) namesOf[glowAtlas].insert(name);
    std::set<std::string> staticNames;
    for (const ArtName& art : kBoardArtNames) {
        const std::string name = art.mName;
        // Pictures named with ".png" are what the URL quads load from the Static folder.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) staticNames.insert(name);
        for (int32_t index = 0; index < FervoAtlasDescContainer::kAtlasCount; ++index) {
            if ((art.mAtlases >> index) & 1u) namesOf[index].insert(name);
        }
    }
    std::map<std::string, Image> drawn;
    auto picture = [&](const std::string& name) -> const Image& {
        auto found = drawn.find(name);
        if (found != drawn.end()) return found->second;
        Image image = glowNames.count(name) ? DrawMinoGlow(name)
                      : minoNames.count(name) ? DrawMinoPicture(name)
                                              : DrawBoardPicture(name);
        return drawn.emplace(name, std::move(image)).first->second;
    };
    bool ok = true;
    for (int32_t index = 0; index < FervoAtlasDescContainer::kAtlasCount; ++index) {
        const std::string atlasName = FervoAtlasDescContainer::AtlasName(index);
        if (atlasName == "UNKNOWN") continue;
        const auto names = namesOf.find(index);
        if (names == namesOf.end() || names->second.empty()) {
            if (messages) *messages += "atlas " + atlasName + " has no picture\n";
            ok = false;
            continue;
        }
        std::vector<Image> images;
        for (const std::string& name : names->second) {
            images.push_back(picture(name));
            images.back().mName = name;
        }
        ok = WriteAtlas(root, databaseFolder, atlasName, table.GetDescriptionFileName(index)->c_str(), std::move(images),
                        messages) &&
             ok;
    }
    // The retro look reads its own descriptions of the atlases it uses that take a suffix, with
    // flat minos of the first handhelds; every other picture is the same.
    FervoRetroAtlasDescContainer retro;
    retro.SetDescriptionSuffix("_Retro");
    for (int32_t index = 0; index < FervoAtlasDescContainer::kAtlasCount; ++index) {
        const std::string file = retro.GetDescriptionFileName(index)->c_str();
        if (!retro.IsAtlasUsed(index) || file == table.GetDescriptionFileName(index)->c_str()) continue;
        const auto names = namesOf.find(index);
        if (names == namesOf.end()) continue;
        std::vector<Image> images;
        for (const std::string& name : names->second) {
            images.push_back(minoNames.count(name) ? DrawRetroMinoPicture(name) : picture(name));
            images.back().mName = name;
        }
        const std::string atlasName = std::string(FervoAtlasDescContainer::AtlasName(index)) + "_Retro";
        ok = WriteAtlas(root, databaseFolder, atlasName, file, std::move(images), messages) && ok;
    }
    for (const std::string& name : staticNames) {
        ok = WriteFileIfChanged(root + "/Static/" + name, WritePng(picture(name)), messages) && ok;
    }
    const Image placeholder = DrawBoardPicture("placeholder.png");
    ok = WriteFileIfChanged(root + "/Static/placeholder.png", WritePng(placeholder), messages) && ok;
    return ok;
}

} // namespace AssetGen
