/*
 * Runs a countdown banner for a single shop item. AttachToScene takes the sale kind from the
 * profile and lets SetUpSale load the window and the item; only a running window with an item
 * shows the banner and registers it for Update. Update redraws the clock until the window closes.
 * The start and duration, both in seconds, are shared by these methods, and their sum is the
 * moment the sale ends.
 */
#include "screens/store/PaloLayerSaleBannerWidget.h"

#include "app/TextFormatting.h"
#include "data/json/JsonDomNode.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/store/StoreScreenParts.h"
#include "services/store/ShopItemData.h"
#include "services/store/ShopItemManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

namespace Zazi::RivoriApp {

namespace {

using namespace StoreScreens;

constexpr int32_t kClickedLimitedOffer = 6;

} // namespace

PALO_SCREEN_READER(PaloLayerSaleBannerWidget);

bool PaloLayerSaleBannerWidget::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloLayerSaleBannerWidget.className.empty(); }

// Stops the Update calls before the members they use are destroyed.
PaloLayerSaleBannerWidget::~PaloLayerSaleBannerWidget() { Unregister(); }

void PaloLayerSaleBannerWidget::LoadMembers() {
    mPackName = Find<palo2d::ui::Text>(this, "Text_PackName", kSceneFile);
    mTimer = Find<palo2d::ui::Text>(this, "Text_Timer", kSceneFile);
    mOffer = Find<palo2d::ui::Button>(this, "Button_LimitedOffer", kSceneFile);
}

void PaloLayerSaleBannerWidget::OnViewUnload() {
    mPackName = mTimer = nullptr;
    mOffer = nullptr;
    // SetUpSale keeps the old number when a key is absent, so without this reset a reloaded view
    // could inherit the previous window.
    mSaleStart = mSaleDuration = 0;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerSaleBannerWidget::AttachToScene() {
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    mSaleKind = profile ? profile->GetSaleBannerKind() : 0;
    // Must come before the check below, which reads the start, duration and item that this fills
    // in.
    if (mSaleKind != 0) SetUpSale();
    const int64_t now = TimeManager::GetCurrentTimeSeconds();
    // The end is exclusive, as in Update: a start of 1000 with a duration of 600 shows at 1599 and
    // hides at 1600. The kind is tested again because an item and window from an earlier set-up
    // can remain when it is now 0.
    if (mSaleKind != 0 && now < mSaleStart + mSaleDuration && mItem) {
        if (!IsRegistered()) Register();
        setVisible(true);
    } else {
        setVisible(false);
    }
}

void PaloLayerSaleBannerWidget::SetUpSale() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    Json::JsonDomObject* entry = nullptr;
    int64_t stored = mSaleStart;
    // The length comes with the downloaded bundle and the start from the saved settings: one the
    // time rule refuses is no sale; an absent one keeps what was there.
    const auto readSeconds = [store](const char16_t* key, int64_t& out) {
        if (Json::JsonDomNode* node = store->FindNode(key, nullptr, true)) {
            // A refused duration becomes 0, which puts the end at the start. The start is clamped
            // to the present at the latest, so the banner stays hidden.
            if (!Json::OutsideAmount::ReadTime(node, Json::OutsideAmount::Kind::kSeconds, out, "banner sale")) out = 0;
        }
    };
    if (mSaleKind == 2) {
        readSeconds(u"SaleBannerWidgetData.SpenderBundle.saleDuration", mSaleDuration);
        entry = profile ? profile->GetSpenderBannerOffer() : nullptr;
        readSeconds(u"DeviceSettings.SpenderBannerSaleStart", stored);
    } else if (mSaleKind == 1) {
        readSeconds(u"SaleBannerWidgetData.NonSpenderBundle.saleDuration", mSaleDuration);
        entry = profile ? profile->GetNonSpenderBannerOffer() : nullptr;
        readSeconds(u"DeviceSettings.BannerSaleStart", stored);
    }
    // With 5000 stored and a clock at 4000 the window starts at 4000. Only the member changes; the
    // saved setting is not written here.
    mSaleStart = ClampedStart(stored, TimeManager::GetCurrentTimeSeconds());
    // Reached without a profile or an offer, and for a kind other than 1 or 2. Dropping the item
    // stops AttachToScene from showing one left from an earlier set-up.
    if (!entry) {
        mItem.reset();
        setVisible(false);
        return;
    }
    kelvstl::string packName;
    kelvstl::string description;
    store->TryGetString(u"packName", packName, entry);
    store->TryGetString(u"DescriptionText", description, entry);
    mItem = ShopItemManager::GetInstance()->FindItemByName(packName, true);
    if (!mItem) {
        setVisible(false);
        return;
    }
    SetTextId(mPackName, mItem->GetHelpTitle());
    // Kept for the telemetry call in OnTouch.
    mPackTitle = mItem->GetHelpTitle();
    // The description fills the timer's place until the first Update replaces it with the clock.
    SetTextId(mTimer, description);
}

void PaloLayerSaleBannerWidget::Update(int64_t, int32_t) {
    // Computed afresh from the clock instead of adding up ticks, so late or skipped updates cause
    // no drift. Both parameters go unused.
    const int64_t remaining = mSaleStart + mSaleDuration - TimeManager::GetCurrentTimeSeconds();
    if (remaining <= 0) {
        setVisible(false);
        // Ends the ticks, so the banner stays hidden until AttachToScene finds a running window
        // again.
        Unregister();
        return;
    }
    mTimerText = FormatClock(remaining);
    SetRawText(mTimer, mTimerText);
}

void PaloLayerSaleBannerWidget::OnViewHidden() { Unregister(); }

void PaloLayerSaleBannerWidget::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (sender && sender == mOffer && type == palo2d::ui::Widget::TouchEventType::ENDED && mItem) {
        RivoriTelemetryCoordinator::GetInstance()->LogScreenAction(mPackTitle, "Sale banner");
        LogStoreEvent(kClickedLimitedOffer, mItem->GetProductIdText());
        // Passes the address of the shared_ptr member, not of the item, so the receiver must read
        // it as that type and copy it to keep the item longer than this widget does.
        PaloSceneManager::GetInstance()->ShowViewByName(kelvstl::string(kBundleInfoView), &mItem);
    }
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
