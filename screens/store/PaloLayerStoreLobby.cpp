#include "screens/store/PaloLayerStoreLobby.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/store/StoreScreenParts.h"
#include "sdk/wrapper/ZaziSPWrapper.h"
#include "services/social/RivoriSPManager.h"
#include "services/store/BaseProductManager.h"
#include "services/store/ProductManager.h"
#include "services/store/ShopItemData.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

using namespace StoreScreens;

// The purchase and restore outcomes that end the busy look; nothing in the system sends 589 or
// 592, but the lobby listens to them as the store's outcome set.
constexpr unsigned int kLobbyStoreMessages[] = {kMsgPricesLoaded, kMsgCatalogFailed, kMsgRestoreAsked, kMsgBuyProduct,
                                                592, 591, 588, 590, 589, kMsgRestoreFinishedWithItems, kMsgRestoreFinishedEmpty,
                                                PaloLayerStoreLobby::kMsgAppResumed};

void SubscribeLobby(Messaging::IHandler* handler) {
    for (unsigned int id : kLobbyStoreMessages) Subscribe(handler, {id});
}

void UnsubscribeLobby(Messaging::IHandler* handler) {
    for (unsigned int id : kLobbyStoreMessages) Unsubscribe(handler, {id});
}

bool CatalogReady() {
    // The catalogue has arrived once the store's products are installed.
    BaseProductManager* products = ProductManager::HasInstance() ? ProductManager::GetInstance()->GetProductManager() : nullptr;
    return products && products->GetCount() > 0;
}

} // namespace

PALO_SCREEN_READER(PaloLayerStoreLobby);

bool PaloLayerStoreLobby::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloLayerStoreLobby.className.empty(); }

kelvstl::string PaloLayerStoreLobby::TabAnimationName(int32_t from, int32_t to) {
    const kelvstl::string a = GetShopCategoryName(from);
    const kelvstl::string b = GetShopCategoryName(to);
    return a == b ? "animation_" + b : "animation_" + a + "to" + b;
}

PaloLayerStoreLobby::PaloLayerStoreLobby() { Subscribe(this, {kMsgStoreSection}); }

PaloLayerStoreLobby::~PaloLayerStoreLobby() { Unsubscribe(this, {kMsgStoreSection}); }

void PaloLayerStoreLobby::LoadMembers() {
    LoadTimeline(kSceneFile);
    mCoinsButton = Find<palo2d::ui::Button>(this, "Button_Coins", kSceneFile);
    mSpinsButton = Find<palo2d::ui::Button>(this, "Button_Spins", kSceneFile);
    mBundlesButton = Find<palo2d::ui::Button>(this, "Button_Bundles", kSceneFile);
    mSectionHeader = Find<palo2d::ui::Text>(this, "Text_SectionHeader", kSceneFile);
    mLoader = Find<PaloLayerNetworkLoader>(this, "FileNode_NetworkLoader", kSceneFile);
}

void PaloLayerStoreLobby::OnViewUnload() {
    mCoinsButton = mSpinsButton = mBundlesButton = mTabButton = nullptr;
    mSectionHeader = nullptr;
    mLoader = nullptr;
    // The base leaves every id; the section asked for before an opening is still wanted.
    PaloScreenWidget::OnViewUnload();
    Subscribe(this, {kMsgStoreSection});
}

void PaloLayerStoreLobby::AttachToScene() {
    mSection = kSectionCoins;
    mTabButton = mCoinsButton;
    mLeaving = false;
    mSlidIn = false;
    SetTextId(mSectionHeader, "STRID_CORE_STORE_COINS");
}

void PaloLayerStoreLobby::OnViewShown() {
    mSlidIn = false;
    SubscribeLobby(this);
    if (!PlayStep(kAnimExpand)) {
        // Without the slide-in the store would never check its connection nor pick its tab.
        ReportMiss(kSceneFile, kAnimExpand);
        OnAnimationFinished(kAnimExpand);
    }
}

bool PaloLayerStoreLobby::PlayStep(const char* name) {
    return PlayTimelineStep(this, GetTimeline(), name, false, [this](const kelvstl::string& played) { OnAnimationFinished(played); });
}

void PaloLayerStoreLobby::OnAnimationFinished(const kelvstl::string& name) {
    if (name == kAnimExpand) {
        mSlidIn = true;
        if (!StoreReachable()) {
            LeaveOffline();
            return;
        }
        if (!CatalogReady() && RivoriSPManager::HasInstance()) {
            ShowBusy(true);
            RivoriSPManager::GetInstance()->RefreshStoreCatalog();
            // A catalogue that cannot be had is said at once, and the store is already leaving:
            // a tab animation now would cut its slide-out short.
            if (mLeaving) return;
        }
        SetTab(mPendingSection);
    } else if (name == kAnimCollapse) {
        Finish();
    }
}

void PaloLayerStoreLobby::Finish() {
    if (!mLeaving) return;
    mLeaving = false;
    if (PaloView* owner = GetOwner()) owner->NotifyInstanceDone(this);
}

void PaloLayerStoreLobby::LeaveOffline() {
    PaloSceneManager::GetInstance()->GoBackScene();
    FervoPopUpManager::ShowNoInternetPopup(FervoPopUpManager::Needs::kStore);
}

void PaloLayerStoreLobby::SetTab(int32_t section) {
    const int32_t previous = mSection;
    mSection = section;
    if (mTabButton) mTabButton->setEnabled(true);
    if (section == kSectionCoins) mTabButton = mCoinsButton;
    else if (section == kSectionSpins) mTabButton = mSpinsButton;
    else if (section == kSectionBundles) mTabButton = mBundlesButton;
    if (mTabButton) mTabButton->setEnabled(false);
    SetTextId(mSectionHeader, GetShopCategoryTitleId(section));
    LogStoreEvent(kEnterStore, {});
    PlayNamed(this, GetTimeline(), TabAnimationName(previous, section));
}

void PaloLayerStoreLobby::OnViewHidden() {
    Post(kMsgStoreLeft);
    LogStoreEvent(kExitStore, {});
    ShowBusy(false);
    SetTab(kSectionCoins);
    UnsubscribeLobby(this);
    mPendingSection = 0;
    mSlidIn = false;
}

void PaloLayerStoreLobby::BeginHide() {
    mLeaving = true;
    if (PlayStep(kAnimCollapse)) return;
    // Without the slide-out nothing would report the lobby done and the scene change would
    // wait for good.
    Finish();
}

void PaloLayerStoreLobby::ShowBusy(bool busy) {
    mBusy = busy;
    if (!mLoader) return;
    if (busy) mLoader->Show();
    else mLoader->Hide();
}

bool PaloLayerStoreLobby::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgAppResumed:
        if (ZaziSP::ZaziSPWrapper::HasInstance()) ZaziSP::ZaziSPWrapper::GetInstance()->ResumePendingTransactions();
        break;
    case kMsgBuyProduct:
    case kMsgRestoreAsked: ShowBusy(true); break;
    case kMsgRestoreFinishedWithItems:
    case kMsgRestoreFinishedEmpty:
    case 588:
    case 589:
    case 590:
    case 591:
    case 592:
    case kMsgPricesLoaded: ShowBusy(false); break;
    case kMsgCatalogFailed:
        // The store cannot be had although the game is online: the store says so.
        ShowBusy(false);
        PaloSceneManager::GetInstance()->GoBackScene();
        FervoPopUpManager::ShowStoreUnavailablePopup();
        break;
    case kMsgStoreSection:
        mPendingSection = static_cast<int32_t>(reinterpret_cast<intptr_t>(data));
        // Asked for in the store itself (the header's coin purse): the store turns to that tab.
        if (mSlidIn && !mLeaving && !mBusy && mPendingSection != mSection &&
            (mPendingSection == kSectionCoins || mPendingSection == kSectionSpins || mPendingSection == kSectionBundles)) {
            SetTab(mPendingSection);
        }
        break;
    default: break;
    }
    return true;
}

void PaloLayerStoreLobby::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        if (sender == mCoinsButton) SetTab(kSectionCoins);
        else if (sender == mSpinsButton) SetTab(kSectionSpins);
        else if (sender == mBundlesButton) SetTab(kSectionBundles);
    }
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
