/*
 * Runs the controls of the bonus board: spinning, buying spin packs, previewing the premium board
 * and upgrading to it. A press that goes ahead disables the buttons and sends a message or calls
 * the player's profile, and RefreshButtons later enables the ones that suit the board state and
 * the spin count. RefreshPackTexts fills in the prices and keeps the packs that the click handlers
 * buy, listening for pack news while a price is missing. Update keeps the spin count and the
 * countdowns current while the layer is registered for game time.
 */
#include "screens/bonus/PaloLayerBonusSpinButtons.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/bonus/BonusScreenParts.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/framework/PaloSceneManager.h"
#include "services/social/RivoriSPManager.h"
#include "services/store/ShopItemData.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBonusSpinButtons);

namespace {

constexpr const char* kTutorialView = "FTUE";
// The English text of "STRID_CORE_BONUSFERVO_HOURS", for these arguments.
constexpr const char* kHoursTemplate = "%s of premium";

// Without a player profile the answer is false, so the upgrade button is then drawn with the terms
// of the free trial.
bool PlayerHasUnlock(int32_t id) {
    NetworkUserProfile* player = BonusFervoManager::Player();
    return player && player->IsUnlocked(id);
}

// The free premium-board trial where the data does not say otherwise: a board of no time would
// end as it starts, and its button would read a duration of nothing.
constexpr int64_t kDefaultTrialMs = 12 * 3600 * 1000;
constexpr int64_t kDefaultTrialSpins = 3;

// Kept whole: its caller holds it to its kind (a duration, a gain), and one refused gives nothing.
int64_t ReadSetting(const char16_t* key, int64_t absent) {
    int64_t value = 0;
    // A setting that cannot be read gives the default. The range is the whole of int64_t, so no
    // number is turned away for its size before Time or Gain judges it.
    if (!Json::OutsideAmount::ReadField(JsonSettingsStore::GetInstance()->FindNode(key, nullptr, true), INT64_MIN, INT64_MAX, value, "a premium board trial setting"))
        return absent;
    return value;
}

// The coefficients may come with a download: what they give passes the amount rule, and a value it
// refuses gives nothing.
int64_t TrialDurationMs() {
    int64_t duration = 0;
    Json::OutsideAmount::Time(ReadSetting(u"Tutorial.PremiumBoardFTUEDuration", kDefaultTrialMs), Json::OutsideAmount::Kind::kMilliseconds,
                        duration, "premium board trial time");
    return duration;
}
int64_t TrialSpins() {
    int32_t spins = 0;
    Json::OutsideAmount::Gain(ReadSetting(u"Tutorial.PremiumBoardFTUETickets", kDefaultTrialSpins), Json::OutsideAmount::Kind::kSpins, spins,
                        "premium board trial spins");
    return spins;
}

// Callers pass raw as false for string ids such as "STRID_CORE_GENERIC_FREE" and as true for text
// that is ready to show. A label that is not found is passed over.
void SetChildText(palo2d::Node* parent, const char* child, const kelvstl::string& text, bool raw, const char* sceneFile) {
    if (auto* label = FindBonusPart<palo2d::ui::Text>(parent, child, sceneFile)) label->setString(text, raw);
}

// A prize of the pack: its reward plus its bonus, 0 when the pack holds none of that kind.
int32_t PrizeAmount(const ShopItemData& pack, int32_t type) {
    const ShopItemData::PrizeSlot* prize = pack.FindPrizeByType(type);
    return prize ? prize->Total() : 0;
}

kelvstl::string TicketText(int64_t tickets) {
    char text[32];
    std::snprintf(text, sizeof text, "x %lld", static_cast<long long>(tickets));
    return text;
}

} // namespace

bool PaloLayerBonusSpinButtons::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBonusSpinButtons.className.empty(); }

PaloLayerBonusSpinButtons::~PaloLayerBonusSpinButtons() {
    // Does nothing when OnViewHidden has already ended the subscription.
    Listen(false);
    ReleaseBonusTimeline(mNormalTimeline);
    ReleaseBonusTimeline(mPremiumTimeline);
}

void PaloLayerBonusSpinButtons::LoadMembers() {
    ReleaseBonusTimeline(mNormalTimeline);
    ReleaseBonusTimeline(mPremiumTimeline);
    // Two timelines drive this one layer, the spin or buy panel on the first and the premium side
    // on the second, so RefreshButtons can start an animation on each in the same call.
    mNormalTimeline = LoadBonusTimeline(kNormalSceneFile);
    mPremiumTimeline = LoadBonusTimeline(kPremiumSceneFile);
    const char* file = kNormalSceneFile;
    mSpinPanel = FindBonusPart<palo2d::ui::Layout>(this, "Panel_Spin", file);
    mSpinButton = FindBonusPart<palo2d::ui::Button>(this, "Button_Spin", file);
    mCoinCostButton = FindBonusPart<palo2d::ui::Button>(this, "Button_CoinCost", file);
    mCoinCountText = FindBonusPart<palo2d::ui::Text>(this, "Text_CoinCount", file);
    mBetterRewardText = FindBonusPart<palo2d::ui::Text>(this, "Text_BetterReward", file);
    mSpinButtonText = FindBonusPart<palo2d::ui::Text>(this, "Text_SpinButton", file);
    mNetworkLoader = FindBonusPart<PaloLayerNetworkLoader>(this, "FileNode_NetworkLoader", file);
    for (int32_t n = 0; n < kPackCount; ++n) {
        // The scene counts its buttons from 1 and the arrays count from 0: index 0 is
        // "Button_Cost1" and "Panel_Button_cost1". The small c in the panel's name has to stay as
        // the scene spells it.
        char name[32];
        std::snprintf(name, sizeof name, "Button_Cost%d", n + 1);
        mCostButtons[n] = FindBonusPart<palo2d::ui::Button>(this, name, file);
        std::snprintf(name, sizeof name, "Panel_Button_cost%d", n + 1);
        mCostPanels[n] = FindBonusPart<palo2d::ui::Layout>(this, name, file);
    }
    mNextSpinTimerNode = FindBonusPart<palo2d::Node>(this, "ProjectNode_Timer_Next_Spin", file);
    // "Text_Timer" is looked for under two different parents, here for the next free spin and
    // below the upgrade button for the premium time. Each parent has to be found before its text.
    mNextSpinTimerText = FindBonusPart<palo2d::ui::Text>(mNextSpinTimerNode, "Text_Timer", file);
    mSyncText = FindBonusPart<palo2d::ui::Text>(this, "Text_Sync", file);
    mNextSpinText = FindBonusPart<palo2d::ui::Text>(this, "Text_NextSpin", file);
    // Needs both texts found first; Update has the line fitted after changing them.
    mNextSpinLine.Bind(mNextSpinText, mNextSpinTimerText);
    mUpgradeButton = FindBonusPart<palo2d::ui::Button>(this, "Button_Upgrade", file);
    mUpgradeTimerText = FindBonusPart<palo2d::ui::Text>(mUpgradeButton, "Text_Timer", file);
    mPreviewButton = FindBonusPart<palo2d::ui::Button>(this, "Button_Preview", file);
    mBackButton = FindBonusPart<palo2d::ui::Button>(this, "Button_Back", file);
    mSpinButtonNode = FindBonusPart<palo2d::Node>(this, "FileNode_SpinButton", file);
    // Searched under the upgrade button because the layer has another loader of the same name, the
    // one kept in mNetworkLoader.
    mUpgradeLoader = FindBonusPart<PaloLayerNetworkLoader>(mUpgradeButton, "FileNode_NetworkLoader", file);
}

void PaloLayerBonusSpinButtons::OnViewUnload() {
    ReleaseBonusTimeline(mNormalTimeline);
    ReleaseBonusTimeline(mPremiumTimeline);
    mSpinPanel = nullptr;
    mSpinButton = mCoinCostButton = mUpgradeButton = mPreviewButton = mBackButton = nullptr;
    mCoinCountText = mBetterRewardText = mSpinButtonText = mNextSpinTimerText = mUpgradeTimerText = mSyncText = mNextSpinText = nullptr;
    // The line was given the two texts cleared above, so it has to let go of them too.
    mNextSpinLine.Bind(nullptr, nullptr);
    mNetworkLoader = mUpgradeLoader = nullptr;
    mCostButtons.fill(nullptr);
    mCostPanels.fill(nullptr);
    mNextSpinTimerNode = mSpinButtonNode = nullptr;
    mListening = mListeningForPacks = false;
    // No real count is -1, so the next Update with spins left writes the count into the new view.
    mShownSpinCount = -1;
    // Ends the Update calls for a view that is unloaded without being hidden first.
    if (GameTimeControlled::IsRegistered()) Unregister();
    PaloScreenWidgetBase::OnViewUnload();
}

// kMsgSpinPacksFound is not in these lists: its subscription comes and goes with the missing
// prices and has its own flag, mListeningForPacks.
void PaloLayerBonusSpinButtons::Listen(bool on) {
    if (on == mListening) return;
    if (on) SubscribeBonusMessages(this, {kMsgSpinCountRefreshed, kMsgBoardResetStarts, kMsgPurchaseFailed, kMsgPurchaseCancelled, kMsgCatalogMissing});
    else UnsubscribeBonusMessages(this, {kMsgSpinCountRefreshed, kMsgBoardResetStarts, kMsgPurchaseFailed, kMsgPurchaseCancelled, kMsgCatalogMissing});
    mListening = on;
}

void PaloLayerBonusSpinButtons::AttachToScene() {
    SetupButtonEvents();
    // Called for the panels and the spin count that suit the board state. It also enables buttons,
    // which is why DisableAll has to follow it and not come before.
    RefreshButtons(false);
    // The board enables them again once its squares have popped in.
    DisableAll();
    RefreshPackTexts();
    if (!GameTimeControlled::IsRegistered()) Register();
    Listen(true);
}

void PaloLayerBonusSpinButtons::OnViewHidden() {
    if (GameTimeControlled::IsRegistered()) Unregister();
    // Leaving the screen ends a preview.
    if (BonusFervoManager::GetInstance()->GetBoardState() == BoardState::PremiumPreview) SendBonusMessage(kMsgPreviewRequest);
    Listen(false);
    // The packs may not have been found while the screen was up, so this subscription can still be
    // open.
    if (mListeningForPacks) {
        UnsubscribeBonusMessages(this, {kMsgSpinPacksFound});
        mListeningForPacks = false;
    }
}

bool PaloLayerBonusSpinButtons::HandleMessage(unsigned int id, void*) {
    switch (id) {
    case kMsgBoardResetStarts:
        // The same pair as in AttachToScene: the new look starts at once, while the buttons stay
        // disabled for now.
        RefreshButtons(false);
        DisableAll();
        break;
    case kMsgSpinPacksFound:
        if (mListeningForPacks) {
            // The subscription ends before the texts are refreshed, because RefreshPackTexts
            // subscribes again if a price is still missing. In the other order the flag would
            // still be set, no new subscription would be made, and later pack news would be
            // missed.
            UnsubscribeBonusMessages(this, {kMsgSpinPacksFound});
            mListeningForPacks = false;
        }
        RefreshPackTexts();
        break;
    // Rewrites the waiting price labels to say that there is no store and stops the spinner.
    case kMsgCatalogMissing: RefreshPackTexts(); break;
    // Gives back the buttons that Buy disabled when the purchase comes to nothing.
    case kMsgPurchaseFailed:
    case kMsgPurchaseCancelled:
    case kMsgSpinCountRefreshed: RefreshButtons(false); break;
    default: break;
    }
    return true;
}

void PaloLayerBonusSpinButtons::SetButtonEnabled(palo2d::ui::Button* button, bool enabled) {
    if (button) button->setEnabled(enabled);
}

void PaloLayerBonusSpinButtons::DisableAll() {
    for (palo2d::ui::Button* button : {mSpinButton, mCoinCostButton, mPreviewButton, mUpgradeButton, mBackButton}) SetButtonEnabled(button, false);
    for (palo2d::ui::Button* button : mCostButtons) SetButtonEnabled(button, false);
}

void PaloLayerBonusSpinButtons::Buy(const std::shared_ptr<ShopItemData>& pack) {
    if (!pack) return;
    // The buttons stay disabled while the purchase runs, so a second press cannot order twice. A
    // later RefreshButtons, such as the one for a failed or cancelled purchase, enables them
    // again.
    DisableAll();
    SendBonusMessage(kMsgBuyProduct, pack->GetProductId());
    RivoriTelemetryCoordinator::GetInstance()->LogStoreEvent(kStoreSourceBonusBoard, pack->GetProductIdText());
}

void PaloLayerBonusSpinButtons::OnCostButton(int32_t index) {
    if (index < 0 || index >= kPackCount) return;
    const std::shared_ptr<ShopItemData>& pack = mSpinPacks[index];
    // A pack without a price text is refused only when the store cannot be reached; otherwise the
    // purchase goes ahead even though the price is not on the button yet.
    if (!pack || (pack->GetPriceText().empty() && StoreUnreachable())) {
        FervoPopUpManager::ShowStoreUnavailablePopup();
        return;
    }
    Buy(pack);
}

void PaloLayerBonusSpinButtons::SetupButtonEvents() {
    for (int32_t n = 0; n < kPackCount; ++n) {
        // The index is captured by value because n changes with the loop. The pack is looked up at
        // the press, so packs found after this setup are bought without setting the listeners
        // again.
        if (mCostButtons[n]) mCostButtons[n]->addClickEventListener([this, n](palo2d::Ref*) { OnCostButton(n); });
    }
    if (mPreviewButton) {
        mPreviewButton->addClickEventListener([this](palo2d::Ref*) {
            DisableAll();
            SendBonusMessage(kMsgPreviewRequest, 1);
        });
    }
    if (mBackButton) {
        mBackButton->addClickEventListener([this](palo2d::Ref*) {
            DisableAll();
            SendBonusMessage(kMsgPreviewRequest);
        });
    }
    if (mUpgradeButton) {
        mUpgradeButton->addClickEventListener([this](palo2d::Ref*) {
            NetworkUserProfile* player = BonusFervoManager::Player();
            // The button has two uses: a player who has not had the premium board gets the trial
            // without a purchase, and others buy the pack. RefreshPackTexts tests the same unlock
            // for the free price, so the two tests have to change together.
            if (player && !player->IsUnlocked(kUnlockPremiumBoardHad)) {
                // The free premium-board trial.
                DisableAll();
                const int64_t duration = TrialDurationMs();
                const int64_t tickets = TrialSpins();
                // TrialSpins reads its result from an int32_t, so this cast loses nothing. With
                // the default settings the player gets 3 spins and a board of 43,200,000 ms, which
                // is twelve hours.
                player->AddSpins(static_cast<int32_t>(tickets));
                player->ResetDailyBonusBoard(duration);
                return;
            }
            if (!mPremiumPack || (mPremiumPack->GetPriceText().empty() && StoreUnreachable())) {
                FervoPopUpManager::ShowStoreUnavailablePopup();
                return;
            }
            Buy(mPremiumPack);
        });
    }
}

// With no manager yet the store does not count as unreachable, so prices are waited for and not
// given up.
bool PaloLayerBonusSpinButtons::StoreUnreachable() { return RivoriSPManager::HasInstance() && RivoriSPManager::GetInstance()->IsCatalogMissing(); }

bool PaloLayerBonusSpinButtons::TutorialOverlayShowing() const {
    PaloSceneManager* scenes = PaloSceneManager::HasInstance() ? PaloSceneManager::GetInstance() : nullptr;
    return scenes && scenes->IsViewVisible(kTutorialView);
}

void PaloLayerBonusSpinButtons::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    using Type = palo2d::ui::Widget::TouchEventType;
    // Under the tutorial overlay the spin waits for the end of the touch, whichever widget sent
    // it, and every event still goes on to the base class.
    if (TutorialOverlayShowing()) {
        if (type == Type::ENDED) OnSpinPressed();
    } else if (type == Type::BEGAN) {
        // Outside the tutorial the spin starts as the button goes down.
        if (sender && (sender == mSpinButton || sender == mCoinCostButton)) OnSpinPressed();
        return;
    }
    PaloScreenWidgetBase::OnTouch(sender, type);
}

void PaloLayerBonusSpinButtons::OnSpinPressed() {
    // Comes before the count is read, so neither way out leaves a button that can be pressed again
    // while its animation plays.
    DisableAll();
    if (BonusFervoManager::GetInstance()->GetSpinCount() < 1) {
        // With no spins left the press leads to the buy panel, by way of the stop-to-buy
        // animation.
        RefreshButtons(true);
        return;
    }
    SendBonusMessage(kMsgSoundSpin);
    SendBonusMessage(kMsgSpinStarts);
}

void PaloLayerBonusSpinButtons::PlayPanel(const char* name, unsigned int doneMessage, std::function<void()> then) {
    // Records the animation asked for, whether or not it could start.
    mLastPanelAnimation = name;
    // A doneMessage of 0 means that nothing is sent. The message goes out before the follow-up
    // step runs, so its listeners act first.
    PlayBonusAnimation(mNormalTimeline, mSpinButtonNode, name, 0, kNormalSceneFile, [doneMessage, then](const kelvstl::string&) {
        if (doneMessage) SendBonusMessage(doneMessage);
        if (then) then();
    });
}

void PaloLayerBonusSpinButtons::PlayPremium(const char* name, unsigned int doneMessage) {
    mLastPremiumAnimation = name;
    PlayBonusAnimation(mPremiumTimeline, this, name, 0, kPremiumSceneFile, [doneMessage](const kelvstl::string&) {
        if (doneMessage) SendBonusMessage(doneMessage);
    });
}

void PaloLayerBonusSpinButtons::PlayTutorialLook(const char* name, bool loop) {
    mLastPremiumAnimation = name;
    // No end callback is given, so a look played for the tutorial reports nothing when it ends.
    PlayBonusAnimation(mPremiumTimeline, this, name, loop ? 1 : 0, kPremiumSceneFile, {});
}

// Works in two stages: the switch turns the board state into a plan of animations, end messages
// and enabled buttons, and the code after it carries the plan out. A state without a case keeps
// the starting values, so its spin or buy panel still plays but nothing does on the premium side.
void PaloLayerBonusSpinButtons::RefreshButtons(bool afterSpin) {
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    const int32_t spins = manager->GetSpinCount();
    if (spins < 1 && afterSpin) {
        DisableAll();
        // Update hides this text again once the free spin is no longer being requested.
        if (manager->IsFreeSpinRequested() && mSyncText) mSyncText->setVisible(true);
        // The follow-up passes false on purpose: with the count still at 0 it goes past this
        // branch and shows the buy panel, whereas true would play the transition again without
        // end.
        PlayPanel(kAnimStopToBuy, 0, [this] { RefreshButtons(false); });
        return;
    }
    bool premiumTrialLook = PlayerHasUnlock(kUnlockPremiumTutorialShown);
    // Starts as true, so the rewards count as enabled when the setting is missing.
    bool rewardsEnabled = true;
    JsonSettingsStore::GetInstance()->TryGetBool(u"BonusBoards.PremiumRewardsEnabled", rewardsEnabled);
    const char* upgradeLook = premiumTrialLook && rewardsEnabled ? kAnimUpgrade : kAnimNormal;
    const char* panel = spins < 1 ? kAnimBuy : kAnimSpinPanel;
    unsigned int panelMessage = spins < 1 ? kMsgBuyPanelShown : kMsgSpinPanelShown;
    const char* premium = nullptr;
    unsigned int premiumMessage = 0;
    bool back = false, upgrade = false, preview = false, costs = false, spin = false;
    switch (manager->GetBoardState()) {
    case BoardState::Normal:
        premium = upgradeLook;
        back = upgrade = preview = true;
        // Packs and spinning exclude each other here: 0 spins enables the pack buttons only, and 3
        // spins the spin button only.
        costs = spins < 1;
        spin = spins > 0;
        break;
    case BoardState::Premium:
        // Back, upgrade and preview keep their false, so on a running premium board only spinning
        // or buying spins is possible.
        premium = kAnimTimer;
        premiumMessage = kMsgPremiumTimerShown;
        costs = spins < 1;
        spin = spins > 0;
        break;
    case BoardState::PremiumPreview:
        // A preview leaves the spin or buy panel as it is. The packs can be bought whatever the
        // spin count, and the spin button stays disabled because spin is never set here.
        panel = nullptr;
        panelMessage = 0;
        premium = kAnimSpinToPreview;
        premiumMessage = kMsgPreviewShown;
        back = upgrade = preview = costs = true;
        break;
    default: break;
    }
    const BoardState state = manager->GetBoardState();
    // A board that is missing or about to be reset gets no enabled button, even though the panel
    // chosen above still plays.
    if (state == BoardState::None || state == BoardState::ResetPending) {
        DisableAll();
    } else {
        SetButtonEnabled(mBackButton, back);
        SetButtonEnabled(mUpgradeButton, upgrade);
        SetButtonEnabled(mPreviewButton, preview);
        for (palo2d::ui::Button* button : mCostButtons) SetButtonEnabled(button, costs);
        SetButtonEnabled(mSpinButton, spin);
        // With no spins the buy panel is showing, so the count is left alone.
        if ((state == BoardState::Normal || state == BoardState::Premium) && spins > 0) RefreshSpinCountText();
    }
    if (panel) PlayPanel(panel, panelMessage);
    if (premium) PlayPremium(premium, premiumMessage);
}

void PaloLayerBonusSpinButtons::RefreshSpinCountText() {
    if (!mCoinCountText) return;
    // Remembered so that Update rewrites the text only when the count has changed. A count of 1234
    // reads "x1,234" where the separator is a comma.
    mShownSpinCount = BonusFervoManager::GetInstance()->GetSpinCount();
    mCoinCountText->setString("x" + FormatNumberWithSeparator(mShownSpinCount, GetThousandsSeparator()), true);
}

void PaloLayerBonusSpinButtons::RefreshPackTexts() {
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    kelvstl::string previewId;
    // The setting holds the id of a text, not the text itself, so it is localized before it is
    // shown.
    if (mBetterRewardText && JsonSettingsStore::GetInstance()->TryGetString(u"BonusBoards.PreviewText", previewId)) {
        mBetterRewardText->setString(GetLocalizedText(previewId.c_str()), true);
    }
    // A price that waits for a store that cannot be reached never comes: its button says so, and
    // the spinner, which says that something is on its way, stops.
    const bool storeUnreachable = StoreUnreachable();
    bool waitForPacks = false;
    bool packWaits = false;
    for (int32_t n = 0; n < kPackCount; ++n) {
        // Kept in the member as well as drawn, so a press buys the pack whose name and price the
        // button shows.
        mSpinPacks[n] = manager->GetSpinPack(n);
        const std::shared_ptr<ShopItemData>& pack = mSpinPacks[n];
        // A place the store's items left without a pack sells nothing: it is not drawn as a
        // button with nothing on it.
        const bool unsold = !pack && manager->SpinPacksLookedUp() && !storeUnreachable;
        if (mCostPanels[n]) {
            // Set in both directions, so a place hidden earlier comes back when a later call finds
            // a pack for it.
            for (palo2d::Node* part : mCostPanels[n]->getChildren()) part->setVisible(!unsold);
        }
        // Skipping the place also keeps it from asking for a wait, since no price will come for
        // it. A missing pack gets past here only while the lookup is still open or the store
        // cannot be reached.
        if (unsold) continue;
        // What the pack is and holds, as the store's own tab shows it, whether or not it is
        // priced yet.
        SetChildText(mCostPanels[n], "Name_Text", pack ? pack->GetHelpTitle() : kelvstl::string(), !pack, kNormalSceneFile);
        const kelvstl::string spins =
            pack ? "x" + FormatNumberWithSeparator(PrizeAmount(*pack, kShopPrizeSpins), GetThousandsSeparator()) : kelvstl::string();
        SetChildText(mCostPanels[n], "Spins_Text", spins, true, kNormalSceneFile);
        if (pack && !pack->GetPriceText().empty()) {
            SetChildText(mCostButtons[n], "Price_Text", pack->GetPriceText(), true, kNormalSceneFile);
        } else {
            // Two flags, because listening and the spinner differ: with the store unreachable the
            // layer still listens for packs, but packWaits stays false and the spinner is hidden.
            waitForPacks = true;
            packWaits = packWaits || !storeUnreachable;
            SetChildText(mCostButtons[n], "Price_Text", storeUnreachable ? GetLocalizedText(kTextNoStore) : kelvstl::string(), true,
                         kNormalSceneFile);
        }
    }
    if (mNetworkLoader) {
        if (packWaits) mNetworkLoader->Show();
        else mNetworkLoader->Hide();
    }
    mPremiumPack = manager->GetPremiumBoardPack();
    int64_t duration = 0;
    int64_t tickets = 0;
    // The same unlock that the upgrade button's click handler tests, so the terms shown are those
    // of the trial or of the pack accordingly.
    const bool hadPremium = PlayerHasUnlock(kUnlockPremiumBoardHad);
    if (!hadPremium) {
        duration = TrialDurationMs();
        tickets = TrialSpins();
        SetChildText(mUpgradeButton, "Price_Text", "STRID_CORE_GENERIC_FREE", false, kNormalSceneFile);
    } else {
        if (mPremiumPack) {
            // What the bought board holds, whether or not the store has priced it yet.
            duration = PrizeAmount(*mPremiumPack, kShopPrizeTime);
            tickets = PrizeAmount(*mPremiumPack, kShopPrizeSpins);
        }
        if (mPremiumPack && !mPremiumPack->GetPriceText().empty()) {
            if (mUpgradeLoader) mUpgradeLoader->Hide();
            SetChildText(mUpgradeButton, "Price_Text", mPremiumPack->GetPriceText(), true, kNormalSceneFile);
        } else if (manager->GetBoardState() == BoardState::Premium) {
            // On a running premium board a missing price is not waited for, as RefreshButtons
            // keeps the upgrade button disabled in that state.
            if (mUpgradeLoader) mUpgradeLoader->Hide();
        } else {
            waitForPacks = true;
            SetChildText(mUpgradeButton, "Price_Text", storeUnreachable ? GetLocalizedText(kTextNoStore) : kelvstl::string(), true,
                         kNormalSceneFile);
            if (mUpgradeLoader) {
                if (storeUnreachable) mUpgradeLoader->Hide();
                else mUpgradeLoader->Show();
            }
        }
    }
    // The flag keeps repeated refreshes from subscribing twice. The wait ends in HandleMessage
    // when packs are found, or when the view is hidden.
    if (waitForPacks && !mListeningForPacks) {
        SubscribeBonusMessages(this, {kMsgSpinPacksFound});
        mListeningForPacks = true;
    }
    // The template is translated data: its one text conversion takes the duration, and a
    // translation with other conversions falls back to the English one.
    SetChildText(mUpgradeButton, "Text_Upgrade",
                 FormatCheckedTemplate("STRID_CORE_BONUSFERVO_HOURS", kHoursTemplate, {FormatDuration(duration)}), true, kNormalSceneFile);
    // The default trial reads "x 3". Until the premium pack is known, a player who has had the
    // board before sees a count of 0.
    SetChildText(mUpgradeButton, "Ticket_Counts", TicketText(tickets), true, kNormalSceneFile);
}

// Both arguments are ignored and everything is read afresh from the manager, so a late or skipped
// call is made good by the next one.
void PaloLayerBonusSpinButtons::Update(int64_t, int32_t) {
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    // The count follows the spins as they are spent: a prize's claim takes its spin while the
    // prize popup is up, and the count under the popup says so. The last one spent is the buy
    // panel's to show when the spin ends.
    const BoardState state = manager->GetBoardState();
    if ((state == BoardState::Normal || state == BoardState::Premium) && manager->GetSpinCount() > 0 && manager->GetSpinCount() != mShownSpinCount) {
        RefreshSpinCountText();
    }
    const int64_t untilFreeSpin = manager->GetMsUntilFreeSpin();
    // A countdown not known yet (the clock not synchronised) or run out (the free spin comes when
    // the spins are used up) promises nothing: the line goes rather than saying "in ---".
    const bool counting = untilFreeSpin >= 0;
    // The line's holder is the panel animations' to show and hide: only its texts go here.
    if (mNextSpinTimerText) mNextSpinTimerText->setVisible(counting);
    // While a free spin is being requested the sync text, shown by RefreshButtons, takes the place
    // of the next-spin line.
    if (manager->IsFreeSpinRequested()) {
        if (mNextSpinText) mNextSpinText->setVisible(false);
    } else {
        if (mNextSpinText) mNextSpinText->setVisible(counting);
        // Done on every call without a request, so the sync text goes away however the request
        // ended.
        if (mSyncText) mSyncText->setVisible(false);
        if (mNextSpinTimerText && counting) mNextSpinTimerText->setString(FormatDuration(untilFreeSpin), true);
    }
    // Follows the text changes, so the line is fitted to the strings now showing.
    if (counting) mNextSpinLine.Fit();
    if (manager->GetBoardState() == BoardState::Premium && mUpgradeTimerText) {
        // A negative time has no countdown to give and shows "--"; 0 is still written as a
        // duration.
        const int64_t untilReset = manager->GetMsUntilBoardReset();
        mUpgradeTimerText->setString(untilReset < 0 ? kelvstl::string("--") : FormatDuration(untilReset), true);
    }
}

} // namespace Zazi::RivoriApp
