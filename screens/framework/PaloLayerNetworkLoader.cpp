#include "screens/framework/PaloLayerNetworkLoader.h"

#include "palo/loader/CSLoader.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/LayoutComponent.h"
#include "palo/widgets/WidgetHelper.h"
#include "screens/framework/PaloSceneManager.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerNetworkLoader);

bool PaloLayerNetworkLoader::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerNetworkLoader.className.empty(); }

void PaloLayerNetworkLoader::LoadMembers() {
    LoadTimeline(kSceneFile);
    mScrim = FindMember<palo2d::ui::Layout>("Panel_Scrim");
    setVisible(false);
}

void PaloLayerNetworkLoader::Show() {
    // Its spinner and caption stand at shares of the layer: a layer left without a box of its
    // own takes that of the nearest holder with one, else they stood in its bottom-left corner,
    // half off the window.
    const auto empty = [](const palo2d::Size& size) { return size.width <= 0.0f || size.height <= 0.0f; };
    if (empty(getContentSize())) {
        palo2d::Node* holder = getParent();
        while (holder && empty(holder->getContentSize())) holder = holder->getParent();
        if (holder) SetLayerSize(holder->getContentSize());
        // A layer whose own rule follows an empty parent (a board nested without a box of its
        // own) keeps none from its component: it takes the holder's box itself.
        if (holder && empty(getContentSize())) {
            setContentSize(holder->getContentSize());
            palo2d::ui::WidgetHelper::refreshChildLayouts(this);
        }
    }
    setVisible(true);
    PlayAnimation(kAnimation, -1);
}

void PaloLayerNetworkLoader::Hide() {
    stopAllActions();
    setVisible(false);
}

void PaloLayerNetworkLoader::SetLayerSize(const palo2d::Size& size) {
    palo2d::ui::LayoutComponent* layout = palo2d::ui::LayoutComponent::bindToNode(this);
    if (!layout) return;
    layout->setSize(size);
    layout->refreshLayout();
}

PaloFullScreenNetworkLoader::~PaloFullScreenNetworkLoader() { Hide(); }

void PaloFullScreenNetworkLoader::Show() {
    if (!mLoader) {
        palo2d::Node* root = palo2d::CSLoader::createNodeWithCallback(PaloLayerNetworkLoader::kSceneFile, nullptr);
        mLoader = dynamic_cast<PaloLayerNetworkLoader*>(root);
        if (!mLoader) return;
        mLoader->retain();
        PaloSceneManager::GetInstance()->AddToRootScene(mLoader, "Near");
    }
    palo2d::Size visible;
    if (palo2d::Director* director = palo2d::Director::getInstance()) visible = director->getVisibleSize();
    mLoader->SetLayerSize(visible);
    // The spinner belongs to no view: this loader drives its hooks itself.
    mLoader->LoadMembers();
    mLoader->Show();
}

void PaloFullScreenNetworkLoader::Hide() {
    if (!mLoader) return;
    PaloLayerNetworkLoader* loader = mLoader;
    mLoader = nullptr;
    loader->Hide();
    loader->OnViewUnload();
    loader->removeFromParentAndCleanup(true);
    loader->release();
}

} // namespace Zazi::RivoriApp
