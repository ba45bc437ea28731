// An atlas description taken all the way to the board's views: the atlas set holds it for
// every draw layer, and a score view, a timer view, a quad for each of its images and the mino
// render resources look their images up in it, are placed, scaled and built into the merged
// meshes, which are drawn on a null driver.
#include "app/Atlas.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/BitmapNumberText.h"
#include "board/BoardEngine.h"
#include "board/MeshManager.h"
#include "board/MinoRenderResources.h"
#include "board/Quad.h"
#include "engine3d/EngineLog.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/device/HelperDevice.h"
#include "engine3d/device/SceneManagerShim.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/video/DriverBase.h"
#include "fuzz/FuzzSupport.h"
#include "MeshAssets.h"

#include <irrlicht.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Zazi::RivoriApp;
namespace E3 = Zazi::Engine3D;

namespace {

// Layers 0 to 11 are set up and drawn by loops over this count, and the views pick theirs modulo
// it, so no view lands on a layer that was never set up.
constexpr int32_t kLayers = 12;
// Caps the names collected and with them the quads: a description with 500 usable images gives 32
// quads.
constexpr size_t kMaxQuads = 32;

// The one description of the input, for every layer.
class OneAtlas : public IAtlasDescriptionContainer {
public:
    // The base class is given one description, which is filled in place. The parse result is not
    // kept, so the entry point asks IsLoaded() before it relies on the description.
    OneAtlas(const uint8_t* data, size_t size) : IAtlasDescriptionContainer(1) {
        Atlas::ParseDescription(*GetDescription(0), data, size);
    }
    int32_t GetAtlasCount() const override { return mCount; }
    bool IsValidAtlasIndex(int32_t index) const override { return index >= 0 && index < mCount; }
    // Every layer maps to atlas 0, so a lookup from any layer reaches the description made from
    // the input.
    int32_t GetAtlasForLayer(int32_t) const override { return 0; }
    kelvstl::string GetAtlasName(int32_t) const override { return kelvstl::string("fuzzed"); }
    bool IsAtlasUsed(int32_t) const override { return true; }
    void SetDescriptionSuffix(const kelvstl::string&) override {}
};

void SetUpBoardOnce() {
    // The initialiser of a function-local static runs once in the process, so the mesh files,
    // driver and scene are shared by all inputs. Whatever one input adds to them has to be removed
    // at the end of its run.
    static const bool done = [] {
        const std::string folder = FuzzSupport::ScratchFolder() + "/engine";
        std::string messages;
        // A failure to write the meshes has nothing to do with the input, so it stops the run
        // instead of letting later inputs draw without them.
        if (!AssetGen::WriteMeshFiles(folder, &messages)) std::abort();
        E3::IrrInitZaziBrasqInterface(nullptr, nullptr, nullptr, folder.c_str(), nullptr);
        E3::EngineLogger::Get()->setLogLevel(irr::ELL_NONE);
        auto* files = new E3::CFileSystem();
        auto* driver = new E3::DriverBase(files, irr::core::dimension2du(320, 480));
        driver->addEmptyMaterialRenderers();
        irr::scene::ISceneManager* scene = E3::CreateStockSceneManager(driver, files, nullptr, nullptr);
        SetBoardEngine(driver, scene);
        // Same size as the driver's screen above. The fixed positions below are meant for it: 160,
        // 240 is its centre.
        DeviceInfo::SetDisplaySize(320, 480);
        RuntimeFeatureSet::GetInstance()->mPixelScale = 1.0f;
        return true;
    }();
    (void)done;
}

// The input's image names as the lookups ask for them.
std::vector<std::string> ImageNames(AtlasDescription* description) {
    std::vector<std::string> names;
    // A null description yields no names, and the cap counts names kept, not images looked at, so
    // skipped images do not use it up.
    for (int32_t i = 0; description && i < description->GetImageCount() && names.size() < kMaxQuads; ++i) {
        const ImageDescription* image = description->GetImage(i);
        if (!image || image->mName.empty()) continue;
        std::string name(image->mName.data(), image->mName.size());
        // One leading slash is dropped, so "/a.png" is asked for as "a.png". A name that is only
        // "/" becomes empty and is left out by the next check.
        if (name[0] == '/') name.erase(0, 1);
        // The names are later passed as C strings, where an embedded zero would cut them short and
        // ask for a different name, so such names are skipped.
        if (!name.empty() && name.find('\0') == std::string::npos) names.push_back(name);
    }
    return names;
}

// The views of a score and of a timer, drawing their digits from the atlas.
void NumberViews(const std::string& prefix, int32_t index) {
    UI::BitmapNumberText score;
    // The two views sit on neighbouring layers: index 32 puts the score on layer 8 and the timer
    // on layer 9.
    score.Create(8, UI::kAnchorTopLeft, index % kLayers);
    score.Init(prefix.c_str(), UI::kAnchorTopRight, 300.0f, 20.0f);
    score.SetVisible(true);
    score.SetNumber(1234567, true);
    score.SetScale(2.0f, 0.5f, true);
    // The view goes from seven digits to a short negative number after it has been scaled, so it
    // must cope with a change of length and sign.
    score.SetNumber(-98, false);
    UI::BitmapNumberText timer;
    timer.Create(5, UI::kAnchorCenter, (index + 1) % kLayers);
    timer.Init(prefix.c_str(), UI::kAnchorCenter, 160.0f, 240.0f);
    timer.SetVisible(true);
    timer.SetTimeMs(83456);
    timer.SetColor(255, 128, 0, 200);
    // The meshes are built between two timer values (83456 ms is 1 minute 23.456 seconds, then 5
    // seconds), so the second change meets a view that has already been built. Both views are then
    // released without another Prepare.
    MeshManager::GetInstance()->Prepare();
    timer.SetTimeMs(5000);
    score.Release();
    timer.Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) return 0;
    SetUpBoardOnce();
    // Passed to the atlas set by Init below and not deleted here. The names taken from it are
    // copies, so they do not point into the description.
    auto* container = new OneAtlas(data, size);
    const std::vector<std::string> names = ImageNames(container->GetDescription(0));
    // The atlas's texture, small whatever size the description gives it, so the layers draw.
    irr::video::IVideoDriver* driver = GetBoardVideoDriver();
    if (AtlasDescription* description = container->GetDescription(0); description && description->IsLoaded()) {
        irr::core::stringc path;
        Atlas::GetTexturePath(path, description->GetTextureFile().c_str());
        // Added only when the driver has no texture of that path. At 16 x 16 pixels of four bytes
        // it takes 1 KiB, however large the description says it is.
        if (!driver->findTexture(path.c_str()))
            driver->addTexture(irr::core::dimension2du(16, 16), path.c_str(), irr::video::ECF_A8R8G8B8);
    }
    Atlas::GetInstance()->Init(container);
    MeshManager* meshes = MeshManager::GetInstance();
    // The layers are configured before any view is created on them.
    for (int32_t layer = 0; layer < kLayers; ++layer) meshes->SetLayer(layer, kBlendAlpha, 0, true, true);

    std::vector<std::unique_ptr<UI::Quad>> quads;
    for (size_t i = 0; i < names.size(); ++i) {
        auto quad = std::make_unique<UI::Quad>();
        // The differing moduli spread the quads over many combinations: quad 13 gets anchor 4,
        // layer 1 and 1 as the third argument.
        const int32_t anchor = static_cast<int32_t>(i % 9);
        quad->InitFromMesh(anchor, static_cast<int32_t>(i) % kLayers, static_cast<int32_t>(i % 4), nullptr);
        // Quads step right and up the screen: quad 31 is placed at 310, 263.
        quad->Init(names[i].c_str(), anchor, 10.0f * static_cast<float>(i), 480.0f - 7.0f * static_cast<float>(i));
        quad->SetVisible(true);
        quad->SetScale(1.5f, 3.0f, (i & 1) != 0);
        // Some quads get several changes in a row: quad 6 is scaled, made to fill the screen and
        // then rotated.
        if (i % 3 == 0) quad->FillScreen();
        if (i % 5 == 1) quad->SetRotation(33.0f);
        quads.push_back(std::move(quad));
    }
    std::string prefix = names.empty() ? std::string("score") : names[0];
    // Cuts the first name at its last underscore to get a digit prefix: "score_0" gives "score",
    // "a_b_7" gives "a_b", and "_7" gives an empty prefix. A name without an underscore is used
    // whole.
    const size_t underscore = prefix.rfind('_');
    if (underscore != std::string::npos) prefix.erase(underscore);
    NumberViews(prefix, static_cast<int32_t>(names.size()));
    NumberViews("score", 3);
    MinoRenderResources::GetInstance()->Init();

    // The number views are already released here, while the quads are still alive and go into the
    // meshes that are drawn.
    meshes->Prepare();
    meshes->EnableDrawing();
    for (int32_t layer = 0; layer < kLayers; ++layer) meshes->DrawLayer(layer);
    // Views are released while the mesh manager still exists, and the managers go before the
    // textures. The driver outlives this input, so clearing its textures keeps one input's paths
    // from being found by the next.
    for (auto& quad : quads) quad->Release();
    quads.clear();
    MinoRenderResources::DestroyInstance();
    MeshManager::DestroyInstance();
    Atlas::DestroyInstance();
    driver->removeAllTextures();
    return 0;
}
