/*
 * Drives the prize popup through three steps that only move forward: loaded, opened and claimed.
 * Attaching takes the tournament entry from the owning view's user data, fills the texts and
 * starts a chain of animations that ends in a looping claim step. The claim tap saves the
 * collected flag, claims the prize and registers for ticks; Update then counts the time that first
 * admits the share button and later reveals the close button. Sharing ends by closing this popup's
 * own entry.
 */
#include "screens/tournaments/PaloSceneTournamentClaimSharePopup.h"

#include "app/TextFormatting.h"
#include "data/json/JsonUtil.h"
#include "game/core/NameTables.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentEntry.h"
#include "profile/player/TournamentStatus.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/FervoPopUpManager.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/tournaments/TournamentScreenParts.h"
#include "server/CommandManager.h"
#include "services/ads/AdsManager.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneTournamentClaimSharePopup);

namespace Screens = TournamentScreens;

namespace {

constexpr const char* kClaimShareLabel = "Tournament Victory Share";

// Yields null if any link of the chain from entry to status to tournament is missing, so callers
// need a single test.
const Tournament* TournamentOfEntry(const TournamentEntry* entry) {
    return entry && entry->mStatus ? entry->mStatus->mTournament : nullptr;
}

} // namespace

bool PaloSceneTournamentClaimSharePopup::IsReaderRegistered() {
    return !sPaloScreenReaderEntry_PaloSceneTournamentClaimSharePopup.className.empty();
}

// Maps a position to one of three trophy places by the prize bands, not by the position itself.
// With bands 1, 2 to 10 and 11 to 50, the silver band ends at 10, so bronze is looked up at 11:
// position 10 gives 2, position 11 gives 3. Without a bronze band, everything but position 1 gives
// 2.
int32_t PaloSceneTournamentClaimSharePopup::PlaceOf(const Tournament& tournament, int32_t position) {
    if (position == 1) return 1;
    const PrizeInstance* silver = tournament.FindPrizeForPosition(2);
    const PrizeInstance* bronze = silver ? tournament.FindPrizeForPosition(silver->mMaxPosition + 1) : nullptr;
    return bronze && position >= bronze->mMinPosition ? 3 : 2;
}

// PlaceOf yields 1 to 3, so the null is for other callers' values; ShowTrophy then keeps the
// picture already there.
const char* PaloSceneTournamentClaimSharePopup::TrophyOfPlace(int32_t place) {
    switch (place) {
    case 1: return "Common/trophy-cup_gold.png";
    case 2: return "Common/trophy-cup_silver.png";
    case 3: return "Common/trophy-cup_bronze.png";
    default: return nullptr;
    }
}

void PaloSceneTournamentClaimSharePopup::FindShareConfig(const kelvstl::string& tournamentName, int32_t place, kelvstl::string& picture,
                                                         kelvstl::string& textId) {
    namespace JsonUtil = GameFoundation::JsonUtil;
    // Both results are emptied first, so a tournament without a matching element hands back empty
    // strings and not the caller's old values.
    picture.clear();
    textId.clear();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    auto* list = reinterpret_cast<Json::JsonDomNode*>(store ? store->GetArray(u"TournamentClientConfig.Tournaments") : nullptr);
    char textKey[24];
    // Place 2 reads the member "FacebookText2". The 24 bytes hold the 12 letters, the longest
    // 32-bit number with its sign (11) and the terminator.
    std::snprintf(textKey, sizeof(textKey), "FacebookText%d", place);
    const int32_t count = JsonUtil::GetArraySize(list);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* element = JsonUtil::GetArrayElement(list, i);
        kelvstl::string name;
        // The name is compared exactly: the same bytes, the same length.
        if (!JsonUtil::GetString(JsonUtil::GetMember(element, "TournamentName"), name) || name != tournamentName) continue;
        JsonUtil::GetString(JsonUtil::GetMember(element, "FacebookIcon"), picture);
        JsonUtil::GetString(JsonUtil::GetMember(element, textKey), textId);
        // The first element with the name wins; later duplicates are not looked at.
        return;
    }
}

void PaloSceneTournamentClaimSharePopup::LoadMembers() {
    using Screens::Find;
    // Until AttachToScene moves the step on, both the claim and the share button ignore taps.
    mStep = kStepLoaded;
    mCloseButton = Find<palo2d::ui::Button>(this, "Button_Close", kSceneFile);
    mClaimButton = Find<palo2d::ui::Button>(this, "Button_Claim", kSceneFile);
    mRankText = Find<palo2d::ui::Text>(this, "Text_First", kSceneFile);
    mHeaderText = Find<palo2d::ui::Text>(this, "Text_TournamentHeader", kSceneFile);
    mTrophyImage = Find<palo2d::ui::ImageView>(this, "Image_Trophy", kSceneFile);
    mBeatenText = Find<palo2d::ui::Text>(this, "Text_PlayersBeat", kSceneFile);
    mCoinsText = Find<palo2d::ui::Text>(this, "Text_Coins", kSceneFile);
    mShareButton = Find<palo2d::ui::Button>(this, "Button_Share", kSceneFile);
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) Screens::ReportMiss(kSceneFile, "timeline");
}

void PaloSceneTournamentClaimSharePopup::OnViewUnload() {
    // Ends the ticks a claim may have started before the widgets and the entry are dropped.
    Unregister();
    mCloseButton = mClaimButton = mShareButton = nullptr;
    mRankText = mHeaderText = mBeatenText = mCoinsText = nullptr;
    mTrophyImage = nullptr;
    mEntry = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloSceneTournamentClaimSharePopup::AttachToScene() {
    mStep = kStepOpened;
    // Hidden from the start, the close button comes back only through Update, after a claim and
    // its delay.
    if (mCloseButton) mCloseButton->setVisible(false);
    mTickAccumulator = 0;
    PaloView* owner = GetOwner();
    // The cast from the untyped user data checks nothing: whoever opens this view must pass a
    // TournamentEntry or null. The entry is borrowed, and with null the texts stay unfilled and
    // the claim does nothing.
    mEntry = owner ? static_cast<TournamentEntry*>(owner->mUserData) : nullptr;
    PlayNamed(kAnimExpand, false);
    if (mEntry) Populate();
}

void PaloSceneTournamentClaimSharePopup::OnViewShown() { Screens::PlaySound("SFX_UI_Celebration"); }

void PaloSceneTournamentClaimSharePopup::OnViewHidden() { Unregister(); }

// Needs a non-null mEntry. The order matters: the place is worked out from the position, and the
// trophy from the place.
void PaloSceneTournamentClaimSharePopup::Populate() {
    const Tournament* tournament = TournamentOfEntry(mEntry);
    mPosition = tournament ? tournament->mStanding : 0;
    Screens::SetRawText(mRankText, mEntry->GetRankText());
    mPlace = tournament ? PlaceOf(*tournament, mPosition) : 2;
    Screens::SetRawText(mHeaderText, mEntry->GetTitle());
    const int32_t tied = mEntry->mStatus ? mEntry->mStatus->mTiedCount : 0;
    // Players ahead, the player and those tied do not count as beaten: 100 players, position 5 and
    // 2 tied give 93. The floor of 0 covers a total that lags behind the position.
    const int32_t beaten = std::max(mEntry->GetTotalPlayers() - mPosition - tied, 0);
    Screens::SetRawText(mBeatenText, FormatCheckedTemplate("STRID_CORE_TOURNAMENTS_WINDESCRIPTION_YOUBEAT", "Players beaten: %d!", {beaten}));
    Screens::SetRawText(mCoinsText, mEntry->mStandingPrizeText);
    ShowTrophy();
}

void PaloSceneTournamentClaimSharePopup::ShowTrophy() {
    const char* trophy = TrophyOfPlace(mPlace);
    if (trophy && mTrophyImage) mTrophyImage->loadTexture(trophy, palo2d::ui::Widget::TextureResType::PLIST);
}

void PaloSceneTournamentClaimSharePopup::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The tap sounds first: closing frees this popup inside its own touch.
    PaloScreenWidget::OnTouch(sender, type);
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        if (sender == mCloseButton) {
            PaloSceneManager::GetInstance()->CloseTopView();
        } else if (sender == mClaimButton) {
            // Claimed, the claim button is no way to the share: a click reaching it then is the
            // rest of a double click.
            if (mStep != kStepOpened) return;
            Screens::PlaySound("SFX_UI_Claim");
            ClaimOrShare();
        } else if (sender == mShareButton) {
            // The time counts from the claim, so the second tap of a double click on the claim
            // cannot share at once.
            if (mStep != kStepClaimed || mTickAccumulator < kShareReadyMs) return;
            ClaimOrShare();
        }
    }
}

void PaloSceneTournamentClaimSharePopup::ClaimOrShare() {
    if (!mEntry) return;
    if (mStep == kStepOpened) {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        store->SetBool(u"Tournaments.isCurrentTournamentCollected", true);
        store->SaveContainer(u"Tournaments");
        // The step changes before the claim itself, so a further tap on the claim button is
        // refused, and Update counts only in this step.
        mStep = kStepClaimed;
        if (!IsRegistered()) Register();
        mEntry->Claim();
        PaloSceneHelpers::AnimateCoinsFromNode(mEntry->GetPrizeForStanding(), mCoinsText);
        if (Ads::AdsManager::HasInstance()) Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(kClaimPlacement);
        LogClaimTelemetry();
        PlayNamed(kAnimShare, false);
    } else if (mStep == kStepClaimed) {
        // The share may answer at once with a popup of its own (no connection, the sign-in's
        // question): this popup closes its own entry, never the one that answer put on top.
        retain();
        // Balances the retain later instead of here, so the popup outlives this call even if
        // closing drops the last other reference.
        autorelease();
        PaloView* owner = GetOwner();
        // Read before Share, while the owner is known to be this popup's view; together with the
        // view name it picks out the entry to close.
        void* entry = owner ? owner->mUserData : nullptr;
        Share();
        // Reached whatever Share did, so a refused or unfinished share closes the popup too.
        PaloSceneManager::GetInstance()->ClosePopupEntry(kelvstl::string(kViewName), entry);
    }
}

// The logged place is the trophy place from PlaceOf, so a position of 37 within the bronze band is
// logged as 3. The caller guarantees mEntry.
void PaloSceneTournamentClaimSharePopup::LogClaimTelemetry() {
    const Tournament* tournament = TournamentOfEntry(mEntry);
    if (!tournament || !RivoriTelemetryCoordinator::HasInstance()) return;
    RivoriTelemetryCoordinator::GetInstance()->LogEvent3662(tournament->mName, tournament->mEndTime, mEntry->GetPrizeForStanding(), mPlace,
                                                            Tournament::GetCostTypeName(tournament->mEntryCostType),
                                                            Tournament::GetCostTypeName(tournament->mReplayCostType),
                                                            RivoriCore::GetStatisticName(tournament->mTaskType));
}

void PaloSceneTournamentClaimSharePopup::Share() {
    // Three gates come before the post: a usable network, a connection and a sign-in. Each one
    // that fails answers the player in its own way and ends the attempt.
    if (FervoPopUpManager::ShowNoSocialNetworkPopup(FervoPopUpManager::SocialAsk::kShare)) return;
    if (!NARC::CommandManager::HasInstance() || !NARC::CommandManager::GetInstance()->IsOnline()) {
        FervoPopUpManager::ShowNoInternetPopup();
        return;
    }
    SocialNetworkWrapper* social = SocialNetworkWrapper::GetInstance();
    if (!social->IsLoggedIn()) {
        social->Login();
        return;
    }
    kelvstl::string picture;
    kelvstl::string textId;
    // The settings are keyed by the tournament's name, while the caption below shows its title;
    // the two are not interchangeable here.
    FindShareConfig(mEntry->GetTournamentName(), mPlace, picture, textId);
    // The title is a server's text: an argument of the translated template, never a template.
    const kelvstl::string caption =
        FormatCheckedTemplate("STRID_CORE_FACEBOOK_WINDESCRIPTION_COMMON_TITLE", "I won a prize in the %s tournament!", {mEntry->GetTitle()});
    // A missing text id leaves the name empty and skips the lookup.
    const kelvstl::string name = textId.empty() ? kelvstl::string() : GetLocalizedText(textId.c_str());
    const kelvstl::string link = FacebookManager::GetAppPageLink();
    social->PublishToWall(caption.c_str(), name.c_str(), "", link.c_str(), picture.c_str(), kClaimShareLabel);
}

void PaloSceneTournamentClaimSharePopup::Update(int64_t, int32_t tickMs) {
    if (mStep != kStepClaimed) {
        // Held at zero before the claim, so the delays never include time spent looking at the
        // prize.
        mTickAccumulator = 0;
        return;
    }
    // The test comes before the addition, so the button appears on the tick after the sum passes
    // the delay: with a delay of 1000 and ticks of 400, the sum is 1200 after the third tick and
    // the fourth shows it. The sum then stays as it is, and the share button's test can still read
    // it.
    if (mTickAccumulator > kCloseDelayMs) {
        if (mCloseButton) mCloseButton->setVisible(true);
        Unregister();
        return;
    }
    mTickAccumulator += tickMs;
}

void PaloSceneTournamentClaimSharePopup::PlayNamed(const char* name, bool loop) {
    // The popup's own copy of its file's timeline: the view's opening and closing play on the
    // view's, and neither replaces the other's finished step.
    if (loop) {
        // A looping step gets an empty callback, since it has no end for the chain to continue
        // from.
        Screens::PlayStep(this, GetTimeline(), kSceneFile, name, true, {});
        return;
    }
    Screens::PlayStep(this, GetTimeline(), kSceneFile, name, false, [this](const kelvstl::string& finished) { OnAnimationFinished(finished); });
}

// Each finished step starts the next: expand, trophy, coin prize, then the looping claim step. The
// share animation matches no branch, so nothing follows it.
void PaloSceneTournamentClaimSharePopup::OnAnimationFinished(const kelvstl::string& name) {
    if (name == kAnimExpand) {
        PlayNamed(kAnimTrophyIn, false);
        Screens::PlaySound("SFX_UI_TrophyWon");
    } else if (name == kAnimTrophyIn) {
        PlayNamed(kAnimCoinPrize, false);
    } else if (name == kAnimCoinPrize) {
        PlayNamed(kAnimClaim, true);
    }
}

} // namespace Zazi::RivoriApp
