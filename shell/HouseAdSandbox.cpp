/*
 * Plays a message box with a countdown in place of a network's ad and reports the result through
 * the SDK's callbacks. A request passes through Open, which shows the box and schedules Tick; Tick
 * lowers the seconds left, and Close reads them to decide whether the ad pays. That state lives in
 * the one Shared object, so a single ad plays at a time. A completed offer takes a longer way:
 * AddAward writes an entry into the settings store, and SandboxAwardService lists it on a GET
 * request and drops it once its id is acknowledged.
 */
#include "shell/HouseAdSandbox.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Scheduler.h"
#include "palo/widgets/Text.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "services/ads/SuperSonicAdj.h"
#include "data/io/AppFolders.h"
#include "data/json/JsonUtil.h"
#include "profile/player/UserProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace Zazi::RivoriApp {

namespace {

// Names are matched exactly, case included. The table is static, so the pointer RewardFor returns
// can be kept in mReward for the whole length of an ad.
constexpr HouseAdSandbox::PlacementReward kHouseAdRewards[] = {
    {"GAME_COINS_MULTIPLIER", "Coin_Multiplier", 2},
    {"REWARD_POWERUPS", "Powerup", 1},
    {"REWARD_DC_RETRY", "DC_RETRY", 1},
    // The main menu's free coins (a name of no other reward: coins).
    {"REWARD_COINS", "Coins", 100},
};

constexpr char16_t kHouseAdSettingsName[] = u"AdManager";
constexpr size_t kHouseAdSettingsMaxBytes = 64 * 1024;

// Searches depth first, a node before its children, so with duplicate names the first one in that
// order wins. Returns null for a null root or when no node has the name.
palo2d::Node* FindHouseAdNode(palo2d::Node* root, const char* name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (palo2d::Node* child : root->getChildren()) {
        if (palo2d::Node* found = FindHouseAdNode(child, name)) return found;
    }
    return nullptr;
}

// The table's text with its one "%d" replaced by the number, grouped as the language groups it:
// the text is never a format.
std::string HouseAdLine(const char* id, int32_t number) {
    std::string text = GetLocalizedText(id).c_str();
    // A translation without the mark is returned unchanged, simply without its number.
    const size_t mark = text.find("%d");
    if (mark != std::string::npos) text.replace(mark, 2, FormatNumberWithSeparator(number, GetThousandsSeparator()).c_str());
    return text;
}

} // namespace

// Null means that the placement has no house ad; ShowRewardedVideo answers that with a failure
// instead of opening a box.
const HouseAdSandbox::PlacementReward* HouseAdSandbox::RewardFor(const std::string& placement) {
    for (const PlacementReward& reward : kHouseAdRewards) {
        if (placement == reward.mPlacement) return &reward;
    }
    return nullptr;
}

HouseAdSandbox& HouseAdSandbox::Shared() {
    static HouseAdSandbox sandbox;
    return sandbox;
}

// There is nothing to connect to, so all three reports are raised inside the call, initialised
// before available.
void HouseAdSandbox::Initialize(SupersoniciOS& sdk) {
    sdk.OnRewardedVideoInitialised();
    sdk.OnRewardedVideoAvailabilityChanged(true);
    sdk.OnOfferWallInitialised();
}

void HouseAdSandbox::ShowRewardedVideo(SupersoniciOS& sdk, const char* placement) {
    // A std::string must not be built from a null pointer, so a null placement is looked up as an
    // empty name.
    mReward = RewardFor(placement ? placement : "");
    if (!mReward || mPlaying || !PaloSceneManager::HasInstance()) {
        sdk.OnRewardedVideoFailed("no house ad for this placement");
        return;
    }
    Open(false);
}

void HouseAdSandbox::ShowOfferWall(SupersoniciOS& sdk) {
    if (mPlaying || !PaloSceneManager::HasInstance()) {
        sdk.OnOfferWallShowFailed("the house ad is on screen already");
        // The manager marked an ad as playing when it asked; only a close lets it go.
        sdk.OnOfferWallClosed();
        return;
    }
    mReward = nullptr;
    Open(true);
}

std::string HouseAdSandbox::Content() const {
    return mOfferWall ? HouseAdLine("STRID_CORE_ADS_SANDBOX_OFFER", kOfferWallCoins)
                      : std::string(GetLocalizedText("STRID_CORE_ADS_SANDBOX_HOUSE").c_str());
}

void HouseAdSandbox::Open(bool offerWall) {
    mOfferWall = offerWall;
    mPlaying = true;
    mSecondsLeft = kCountdownSeconds;
    // No countdown second is -1, so the first tick that finds the popup writes its text whatever
    // the second is.
    mShownSecond = -1;
    // The ad is drawn by the game itself: the frame loop keeps running under it, so the
    // network's "opened" (which stops the loop for a full-screen player) is not raised.
    mCurrent = std::make_shared<int>(0);
    // Each ad gets its own token, and mCurrent is its only strong owner. When Close resets it, the
    // weak copies held by that ad's guard expire, so a popup destroyed late cannot close the ad
    // that came after it.
    std::weak_ptr<int> current = mCurrent;
    // Closed however the popup goes (its button, its close cross, the back key): the record's
    // callback goes with it.
    struct CloseGuard {
        std::weak_ptr<int> mAd;
        ~CloseGuard() {
            if (!mAd.expired()) HouseAdSandbox::Shared().Close();
        }
    };
    // Made in place: a temporary guard would close the ad as it goes.
    auto guard = std::shared_ptr<CloseGuard>(new CloseGuard{current});
    PaloGenericPopUpButtonInfo* buttons = PaloGenericPopUpButtonInfo::Create();
    buttons->SetYesButton(kelvstl::string("STRID_CORE_HELP_CLOSE"), false, kelvstl::string(kCloseIntention));
    PaloGenericPopUpInfo* info = PaloGenericPopUpInfo::Create();
    info->SetButtonInfo(buttons);
    info->SetHeader(kelvstl::string("STRID_CORE_ADS_SANDBOX_TITLE"), false);
    const std::string content = Content() + "\n\n" + HouseAdLine("STRID_CORE_ADS_SANDBOX_COUNTDOWN", static_cast<int32_t>(std::ceil(mSecondsLeft)));
    info->SetContent(kelvstl::string(content.c_str()), true);
    // The callback's copy keeps the guard alive as long as the record holds the callback. Closing
    // by the button runs Close here and expires the token, so the guard's destructor then does
    // nothing; if the record goes without a callback, the destructor closes the ad.
    info->mCallback = [guard](kelvstl::string) {
        if (!guard->mAd.expired()) HouseAdSandbox::Shared().Close();
    };
    // Kept for identity only: ShowCountdown compares this pointer with the record on screen and
    // does not dereference it.
    mShownInfo = info;
    // The tick is registered with this object as its target, and Close unschedules by the same
    // target. Without a director no tick comes, the countdown stays at its start and the ad closes
    // unpaid.
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance())
        director->getScheduler()->schedulePerFrame([](float seconds) { HouseAdSandbox::Shared().Tick(seconds); }, this, 0, false);
    PaloSceneManager::GetInstance()->ShowViewByName(kelvstl::string(PaloSceneGenericPopup::kViewName), info);
}

void HouseAdSandbox::Tick(float seconds) {
    if (!mPlaying) return;
    // Clamped at zero, which Close takes as watched: with 0.01 s left, a frame of 0.016 s gives 0,
    // not -0.006. The time also runs while another popup covers the ad.
    if (mSecondsLeft > 0.0f) mSecondsLeft = std::max(0.0f, mSecondsLeft - seconds);
    ShowCountdown();
}

void HouseAdSandbox::ShowCountdown() {
    // Rounded up, so 4.2 s left shows 5 and 0 appears only when the countdown is really over. The
    // comparison below limits the text to one rewrite per second shown.
    const int32_t second = static_cast<int32_t>(std::ceil(mSecondsLeft));
    if (second == mShownSecond || !PaloSceneManager::HasInstance()) return;
    PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloSceneGenericPopup::kViewName);
    // Only while the popup shows this ad (another popup may be in front of it for a while).
    if (!view || PaloSceneGenericPopup::ShownRecord(*view) != mShownInfo) return;
    auto* text = dynamic_cast<palo2d::ui::Text*>(FindHouseAdNode(view->GetNode(), "Text_Content"));
    if (!text) return;
    // Recorded only once the text node is found. If the popup was covered or not built yet, the
    // second still counts as unshown and a later tick tries again.
    mShownSecond = second;
    const std::string line = second > 0 ? HouseAdLine("STRID_CORE_ADS_SANDBOX_COUNTDOWN", second)
                                        : std::string(GetLocalizedText("STRID_CORE_ADS_SANDBOX_WATCHED").c_str());
    const std::string content = Content() + "\n\n" + line;
    text->setString(kelvstl::string(content.c_str()), true);
}

void HouseAdSandbox::Close() {
    if (!mPlaying) return;
    // The state is cleared before any SDK callback runs, so a second Close returns at the check
    // above and the result is reported once.
    mPlaying = false;
    mCurrent.reset();
    mShownInfo = nullptr;
    if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) director->getScheduler()->unscheduleUpdate(this);
    SupersoniciOS& sdk = SupersoniciOS::Shared();
    if (mOfferWall) {
        // The offer completed leaves its award with the award service; the poller, woken, asks
        // for it soon. Skipped, it leaves nothing.
        if (mSecondsLeft <= 0.0f) {
            SandboxAwardService::AddAward(kOfferWallCoins);
            // Woken only after the award is stored, so the list it then asks for already contains
            // it.
            if (SuperSonicAdj::HasInstance() && SuperSonicAdj::GetInstance()->GetAwards()) SuperSonicAdj::GetInstance()->GetAwards()->WakeUp();
        }
        sdk.OnOfferWallClosed();
        return;
    }
    // Watched to the end of its countdown it pays what the placement pays; skipped, nothing.
    if (mSecondsLeft <= 0.0f && mReward) {
        // The order is reward, ended, closed; a skipped ad raises closed alone.
        sdk.OnRewardedVideoRewarded(mReward->mAmount, mReward->mRewardName);
        sdk.OnRewardedVideoEnded();
    }
    sdk.OnRewardedVideoClosed();
}

namespace {

constexpr char16_t kSandboxAwardsKey[] = u"DeviceSettings.SandboxOfferWallAwards";
constexpr char16_t kSandboxNextAwardKey[] = u"DeviceSettings.SandboxOfferWallNextAward";
// Counted for the process, not per object, because the factory makes a new service each time it is
// called. It is not saved.
int32_t sListsAnswered = 0;

// Replaces the whole stored list with entries joined by commas, such as
// "sandbox-1:250,sandbox-2:250". Nothing is escaped, so an id or amount must not contain a comma,
// and an id must not contain a colon.
void KeepSandboxAwards(const std::vector<std::string>& awards) {
    std::string joined;
    for (const std::string& award : awards) joined += (joined.empty() ? "" : ",") + award;
    JsonSettingsStore::GetInstance()->SetString(kSandboxAwardsKey, joined.c_str());
    UserProfile::SaveDeviceSettings();
}

std::unique_ptr<IAwardTransport> MakeSandboxAwardService() { return std::make_unique<SandboxAwardService>(); }

} // namespace

std::vector<std::string> SandboxAwardService::PendingAwards() {
    kelvstl::string kept;
    JsonSettingsStore::GetInstance()->TryGetString(kSandboxAwardsKey, kept);
    std::vector<std::string> awards;
    std::string current;
    // The added comma ends the last entry, which would otherwise stay in current and be lost.
    for (char c : std::string(kept.c_str(), kept.size()) + ",") {
        if (c != ',') {
            current += c;
            continue;
        }
        // Drops pieces without a colon, among them the empty piece that an empty list yields.
        // Callers rely on this when they split an entry at its colon.
        if (current.find(':') != std::string::npos) awards.push_back(current);
        current.clear();
    }
    return awards;
}

void SandboxAwardService::AddAward(int32_t coins) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    int32_t next = 1;
    store->ReadField(kSandboxNextAwardKey, INT32_MIN, INT32_MAX, next);
    // The counter is stored apart from the list and does not go back when awards are acknowledged,
    // so a new award does not reuse the id of one already paid.
    store->SetInt(kSandboxNextAwardKey, next + 1);
    std::vector<std::string> awards = PendingAwards();
    awards.push_back("sandbox-" + std::to_string(next) + ":" + std::to_string(coins));
    KeepSandboxAwards(awards);
}

int32_t SandboxAwardService::ListsAnswered() { return sListsAnswered; }

// Answers within the call and leaves the outcome for Poll to collect. There is room for one
// outcome, so another Start replaces an uncollected one.
void SandboxAwardService::Start(HttpsPost::Request request) {
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    // Starts from a fresh outcome so that the 404 branch, which sets only the status, does not
    // carry the body of an earlier answer.
    mOutcome = HttpsPost::Outcome();
    mAnswered = true;
    const std::string acknowledge = "/acknowledge";
    const std::string& url = request.mUrl;
    if (request.mGet) {
        // The writer opens the outermost object itself.
        JsonUtil::StringJsonWriter writer;
        JsonUtil::WriteBeginArray(writer, "awards");
        for (const std::string& award : PendingAwards()) {
            // "sandbox-3:250" is split into id "sandbox-3" and rewards "250", the amount written
            // as a string.
            const size_t colon = award.find(':');
            JsonUtil::WriteBeginObject(writer);
            JsonUtil::WriteString(writer, "id", award.substr(0, colon).c_str());
            JsonUtil::WriteString(writer, "rewards", award.substr(colon + 1).c_str());
            JsonUtil::WriteEndObject(writer);
        }
        JsonUtil::WriteEndArray(writer);
        mOutcome.mStatus = 200;
        mOutcome.mBody = writer.GetText().c_str();
        ++sListsAnswered;
    } else if (url.size() > acknowledge.size() && url.compare(url.size() - acknowledge.size(), acknowledge.size(), acknowledge) == 0) {
        Zazi::Json::JsonDomDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, request.mBody.data(), request.mBody.size(), true);
        Zazi::Json::JsonDomArray* ids = JsonUtil::GetArrayMember(JsonUtil::GetRootObject(&document), "acknowledged");
        std::vector<std::string> awards = PendingAwards();
        // A body without the array gives a count of 0 and leaves the awards as they are. Elements
        // that are not strings are skipped and unknown ids match nothing; the answer is 200 in
        // each case.
        for (int32_t i = 0, count = ids ? JsonUtil::GetArraySize(ids) : 0; i < count; ++i) {
            kelvstl::string id;
            if (!JsonUtil::GetString(JsonUtil::GetArrayElement(ids, i), id)) continue;
            // The colon belongs to the prefix: without it, acknowledging "sandbox-1" would also
            // remove "sandbox-10:250".
            const std::string prefix = std::string(id.c_str(), id.size()) + ":";
            awards.erase(std::remove_if(awards.begin(), awards.end(), [&](const std::string& award) { return award.rfind(prefix, 0) == 0; }),
                         awards.end());
        }
        KeepSandboxAwards(awards);
        mOutcome.mStatus = 200;
        mOutcome.mBody = "{}";
    } else {
        mOutcome.mStatus = 404;
    }
}

bool SandboxAwardService::Poll(HttpsPost::Outcome& outcome) {
    if (!mAnswered) return false;
    // An outcome is handed out once; further polls return false until the next Start.
    mAnswered = false;
    outcome = mOutcome;
    return true;
}

void InstallAdsSandboxFromEnvironment() {
    const char* chosen = std::getenv(kAdsSandboxVariable);
    if (!chosen || !*chosen) return;
    SupersoniciOS::SetProvider(&HouseAdSandbox::Shared());
    // The offer wall's awards come from the sandbox's award service.
    SuperSonicAwards::SetTransportFactory(&MakeSandboxAwardService);
    // The placements' switches as our sandbox file sets them, unless the game server's settings
    // were downloaded: without any, every placement is off and no ad would ever be offered.
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    for (const JsonSettingsStore::Container* container : store->GetContainers()) {
        // Returns from the whole function, but the provider and the award service set above stay
        // installed; only the sandbox's settings are left out.
        if (container && container->GetName() == kHouseAdSettingsName) return;
    }
    kelvstl::string package;
    if (!IO::GetResourceFolderPath(package)) return;
    std::string folder = package.c_str();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::ifstream file(folder + "Assets/Sandbox/AdsSandbox.json", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that is missing or cannot be opened also ends here, as empty text.
    if (text.empty() || text.size() > kHouseAdSettingsMaxBytes) return;
    // Widens byte by byte without decoding UTF-8, so the settings file has to be plain ASCII.
    const std::u16string wide(text.begin(), text.end());
    store->AddContainer(new JsonSettingsStore::Container(wide.c_str(), kHouseAdSettingsName));
    // The container must be added first, so that an ads manager that already exists loads its
    // switches and placements with it in the store.
    if (SuperSonicAdj::HasInstance()) {
        SuperSonicAdj::GetInstance()->LoadGlobalSwitches();
        SuperSonicAdj::GetInstance()->LoadPlacementSettings();
    }
}

} // namespace Zazi::RivoriApp
