/*
 * Polls a web service for awards and holds their coins until a receiver credits them. Update runs
 * the countdown and the transport, StartAttempt sends either an acknowledgement or a list request,
 * and FinishAttempt passes a good list answer to ReadAnswer and posts a message with the poller as
 * payload. The receiver is expected to call TakeCoins and then MarkTakenCredited or
 * MarkTakenRefused. An award id moves from mNewIds to mTakenIds to mToAcknowledge, while mKnownIds
 * keeps it from being counted again. The ids still to acknowledge are stored in the settings, so
 * the constructor can restore them.
 */
#include "services/ads/SuperSonicAwards.h"

#include "services/ads/SuperSonicAdj.h"

#include "data/json/JsonUtil.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/BackendSettings.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Zazi::RivoriApp {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

// The credited awards the service has not acknowledged yet, kept across launches so that an
// award listed again after a restart is not credited twice.
constexpr char16_t kUnacknowledgedKey[] = u"DeviceSettings.OfferWallAwardsToAcknowledge";

// Holds at most one request: Start replaces the one held before, and dropping the pointer is how
// both Poll and Cancel let go of it.
class HttpsAwardTransport : public IAwardTransport {
public:
    void Start(HttpsPost::Request request) override { mPost = std::make_unique<HttpsPost>(std::move(request)); }
    bool Poll(HttpsPost::Outcome& outcome) override {
        // The outcome is handed over once. After that mPost is empty, and further polls answer
        // false until the next Start.
        if (!mPost || !mPost->TakeOutcome(outcome)) return false;
        mPost.reset();
        return true;
    }
    void Cancel() override { mPost.reset(); }

private:
    std::unique_ptr<HttpsPost> mPost;
};

SuperSonicAwards::TransportFactory sAwardTransportFactory = nullptr;

// Ids are joined with commas when stored, so the accepted characters must never include a comma,
// or SplitIds would cut one id into two.
bool IsAwardId(const std::string& id) {
    if (id.empty() || id.size() > SuperSonicAwards::kMaxAwardIdLength) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// A coin count of an award: an integer or its decimal digits, as the amount rule lets it through.
// Answers true with refused set for a count the rule refuses.
bool ReadAwardCoins(Zazi::Json::JsonDomNode* node, int32_t& coins, bool& refused) {
    refused = false;
    kelvstl::string text;
    if (node && node->mKind == Zazi::Json::JsonDomNode::kKindInteger) {
        refused = !Json::OutsideAmount::ReadGain(node, Json::OutsideAmount::Kind::kCoins, coins, "offer-wall award");
        return true;
    }
    // Ten digits are enough for the largest int32_t, 2147483647. False here means unreadable,
    // which ReadAnswer treats differently from refused: the id stays unknown and is looked at
    // again in the next list.
    if (!JsonUtil::GetString(node, text) || text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    refused = !Json::OutsideAmount::TextGain(text, 1, Json::OutsideAmount::Kind::kCoins, coins, "offer-wall award");
    return true;
}

// The member of exactly that name (the lookups of the settings ignore case; awards do not).
Zazi::Json::JsonDomNode* ExactMember(Zazi::Json::JsonDomObject* object, const char* name) {
    if (!object) return nullptr;
    auto it = object->FindMember(name, 1);
    return it == object->mMembers.end() ? nullptr : it->mNode;
}

// Pieces that are not valid ids are dropped silently: "a1,,b 2,c3" gives a1 and c3. The last piece
// has no comma after it, hence the extra check below the loop.
std::vector<std::string> SplitIds(const kelvstl::string& text) {
    std::vector<std::string> ids;
    std::string current;
    for (char c : text) {
        if (c == ',') {
            if (IsAwardId(current)) ids.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (IsAwardId(current)) ids.push_back(current);
    return ids;
}

// Replaces the whole stored value, so the caller must pass every id that is still waiting, not
// just the new ones.
void KeepUnacknowledged(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    std::string joined;
    for (const std::vector<std::string>* list : {&first, &second}) {
        for (const std::string& id : *list) {
            if (!joined.empty()) joined += ',';
            joined += id;
        }
    }
    JsonSettingsStore::GetInstance()->SetString(kUnacknowledgedKey, joined.c_str());
    UserProfile::SaveDeviceSettings();
}

} // namespace

void SuperSonicAwards::SetTransportFactory(TransportFactory factory) { sAwardTransportFactory = factory; }

// The transport factory is read here once, so SetTransportFactory affects only pollers built after
// it is called.
SuperSonicAwards::SuperSonicAwards()
    : mTransport(sAwardTransportFactory ? sAwardTransportFactory() : std::make_unique<HttpsAwardTransport>()) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->ReadGain("GameDesignerCoefficients.SupersonicAwardAwakeTimeInSec", Zazi::Json::OutsideAmount::Kind::kSeconds, mAwakeSeconds);
    store->ReadGain("GameDesignerCoefficients.SupersonicAwardSleepTimeInSec", Zazi::Json::OutsideAmount::Kind::kSeconds, mSleepSeconds);
    // Keeps 1 <= awake <= sleep, which the schedule relies on because the sleep time caps each
    // growing gap. Settings of 30 awake and 10 sleep become 30 and 30.
    mAwakeSeconds = std::max(mAwakeSeconds, 1);
    mSleepSeconds = std::max(mSleepSeconds, mAwakeSeconds);
    kelvstl::string address;
    store->TryGetString("GameDesignerCoefficients.SupersonicAwardURL", address);
    // Awards are asked for only from an https service (the answer credits coins), or from the
    // service of this machine that the ads sandbox runs.
    const char* local = mTransport->LocalAddress();
    mLocalService = local != nullptr;
    if (mLocalService) address = local;
    if (mLocalService || address.compare(0, 8, "https://") == 0) {
        // The player's id is fixed into the address at construction, while MakeRequest reads the
        // credential anew for each request.
        NetworkUserProfile* player = CurrentNetworkProfile();
        mUrl = address;
        mUrl += player ? player->GetRivoriId() : kelvstl::string("0");
    }
    kelvstl::string kept;
    store->TryGetString(kUnacknowledgedKey, kept);
    // Restored ids count as known, so a list that still names them credits nothing. As they also
    // wait for acknowledgement, the first request sent will be that acknowledgement.
    mToAcknowledge = SplitIds(kept);
    mKnownIds.insert(mToAcknowledge.begin(), mToAcknowledge.end());
    mInterval = mCountdown = mAwakeSeconds;
    Register();
}

SuperSonicAwards::~SuperSonicAwards() {
    Unregister();
    if (mTransport) mTransport->Cancel();
}

// Coins already read stay available to TakeCoins; the check of mStopped in Update is what ends the
// polling.
void SuperSonicAwards::Stop() {
    mStopped = true;
    if (mTransport && mInFlight != kNone) mTransport->Cancel();
    mInFlight = kNone;
    Unregister();
}

// Leaves a request in flight alone. If that request fails or brings coins, FinishAttempt sets the
// gap anew and overrides this one.
void SuperSonicAwards::WakeUp() { mInterval = mCountdown = mAwakeSeconds; }

void SuperSonicAwards::Update(int64_t, int32_t tickMs) {
    if (mStopped) return;
    // Time does not count while a request runs, so the gap is measured between the end of one
    // attempt and the start of the next.
    if (mInFlight != kNone) {
        HttpsPost::Outcome outcome;
        if (mTransport->Poll(outcome)) FinishAttempt(outcome);
        return;
    }
    if (mFirstAttemptDue) {
        mFirstAttemptDue = false;
        StartAttempt();
        return;
    }
    mElapsedMs += tickMs;
    // Whole seconds are taken off and the rest is carried over: a tick of 2500 ms lowers the
    // countdown by 2 and leaves 500 ms for the next tick.
    while (mElapsedMs >= 1000 && mCountdown > 0) {
        mElapsedMs -= 1000;
        --mCountdown;
    }
    if (mCountdown > 0) return;
    mElapsedMs = 0;
    // With an awake time of 10, the gaps after the first attempt are 10, 11, 12 and so on. The new
    // gap is set before StartAttempt, so the schedule continues even if that returns without
    // sending, and FinishAttempt can still replace it.
    if (mInterval < mSleepSeconds) ++mInterval;
    mCountdown = mInterval;
    StartAttempt();
}

HttpsPost::Request SuperSonicAwards::MakeRequest() const {
    HttpsPost::Request request;
    request.mUrl.assign(mUrl.c_str(), mUrl.size());
    NetworkUserProfile* player = CurrentNetworkProfile();
    // The credential can be empty only when the local service is asked, since StartAttempt returns
    // early for the https service without a session.
    const kelvstl::string credential = player ? player->GetStutsRub() : kelvstl::string();
    request.mHeaders.push_back(std::string("Authorization: Bearer ") + credential.c_str());
    request.mTimeoutMs = kTimeoutMs;
    request.mCaFile.assign(NARC::BackendSettings::GetCaFile().c_str(), NARC::BackendSettings::GetCaFile().size());
    request.mMaxAnswerBytes = kMaxAnswerBytes;
    return request;
}

void SuperSonicAwards::StartAttempt() {
    // Without a service or a session there is nothing to ask; the schedule runs on. The service
    // of this machine needs no session.
    NetworkUserProfile* player = CurrentNetworkProfile();
    if (mUrl.empty() || (!mLocalService && (!player || !player->HasStutsRub()))) return;
    HttpsPost::Request request = MakeRequest();
    // mAcknowledging is a copy of what is sent, because MarkTakenCredited may add ids while the
    // request runs. Those must not be struck off by an answer that never covered them.
    if (!mToAcknowledge.empty()) {
        // Credited awards are acknowledged before the list is asked for again.
        mAcknowledging = mToAcknowledge;
        // The writer opens the outermost object itself.
        JsonUtil::StringJsonWriter writer;
        JsonUtil::WriteBeginArray(writer, "acknowledged");
        for (const std::string& id : mAcknowledging) JsonUtil::WriteString(writer, nullptr, id.c_str());
        JsonUtil::WriteEndArray(writer);
        request.mUrl += "/acknowledge";
        request.mHeaders.push_back("Content-Type: application/json");
        request.mBody.assign(writer.GetText().c_str());
        mInFlight = kAcknowledge;
    } else {
        request.mGet = true;
        mInFlight = kList;
    }
    mTransport->Start(std::move(request));
}

void SuperSonicAwards::FinishAttempt(const HttpsPost::Outcome& outcome) {
    // Remembered before the reset, since the state must be idle again before a follow-up
    // StartAttempt sets it.
    const Request finished = mInFlight;
    mInFlight = kNone;
    const bool ok = outcome.mError == 0 && outcome.mStatus >= 200 && outcome.mStatus <= 299 && !outcome.mTooLong;
    // A failed acknowledgement leaves mToAcknowledge as it was, so the same ids go out again
    // before any list is asked for. With times of 10 and 300, a failed first attempt sets 20.
    // Update raises that to 21 before the next try, and further failures give 42, 86, 174 and then
    // 300.
    if (!ok) {
        // Back off: the next attempt waits twice as long, up to the sleep time.
        mInterval = std::min(std::max(mInterval, mAwakeSeconds) * 2, mSleepSeconds);
        mCountdown = mInterval;
        return;
    }
    if (finished == kAcknowledge) {
        for (const std::string& id : mAcknowledging) mToAcknowledge.erase(std::remove(mToAcknowledge.begin(), mToAcknowledge.end(), id), mToAcknowledge.end());
        mAcknowledging.clear();
        // What remains are ids credited during the request. If there are any, the following
        // StartAttempt acknowledges them first.
        KeepUnacknowledged(mToAcknowledge, {});
        // The list follows at once.
        StartAttempt();
        return;
    }
    // Coins left from an earlier answer also count, so an award nobody took yet is announced again
    // even when this list brought nothing new. Without coins the gap chosen by Update stands.
    if (ReadAnswer(outcome.mBody) >= 1 || mCoins >= 1) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(SuperSonicAdj::kMsgOfferWallAwards, this);
        mInterval = mCountdown = mSleepSeconds;
    }
}

// An unreadable document or a missing "awards" array ends with a count of 0, and a bad entry is
// skipped without affecting the others.
int32_t SuperSonicAwards::ReadAnswer(const std::string& body) {
    Zazi::Json::JsonDomDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, body.data(), body.size(), true);
    Zazi::Json::JsonDomObject* root = JsonUtil::GetRootObject(&document);
    Zazi::Json::JsonDomNode* list = ExactMember(root, "awards");
    Zazi::Json::JsonDomArray* awards = list ? list->AsJsonDomArray() : nullptr;
    int32_t added = 0;
    const int32_t count = awards ? JsonUtil::GetArraySize(awards) : 0;
    for (int32_t i = 0; i < count; ++i) {
        Zazi::Json::JsonDomObject* award = JsonUtil::GetArrayObject(awards, i);
        kelvstl::string idText;
        int32_t coins = 0;
        if (!award || !JsonUtil::GetString(ExactMember(award, "id"), idText)) continue;
        // Copied with its length, so a zero byte inside the text fails the id check instead of
        // shortening the id.
        const std::string id(idText.c_str(), idText.size());
        bool refused = false;
        // Ids enter mKnownIds as they are read, so a duplicate within the same answer is skipped
        // too.
        if (!IsAwardId(id) || mKnownIds.count(id) || !ReadAwardCoins(ExactMember(award, "rewards"), coins, refused)) continue;
        if (refused) {
            // Known, so that the refusal is logged once, but never credited nor acknowledged.
            mKnownIds.insert(id);
            continue;
        }
        // What waits to be credited stays within one grant's ceiling; the rest waits for the
        // next poll, after this sum is taken.
        if (coins > Json::OutsideAmount::Ceiling(Json::OutsideAmount::Kind::kCoins) - mCoins) continue;
        // Reached only when the coins fit. With a ceiling of 1000 and 900 waiting, an award of 150
        // is passed over and stays unknown, while a later one of 100 still fits. The check
        // subtracts instead of adding, so the sum cannot overflow.
        mKnownIds.insert(id);
        mNewIds.push_back(id);
        mCoins += coins;
        added += coins;
    }
    return added;
}

// Ids are appended to mTakenIds, so two calls without a Mark call between them are settled
// together by the next one.
int32_t SuperSonicAwards::TakeCoins() {
    const int32_t coins = mCoins;
    mCoins = 0;
    mTakenIds.insert(mTakenIds.end(), mNewIds.begin(), mNewIds.end());
    mNewIds.clear();
    return coins;
}

// Stores the ids at once, so a restart before the acknowledgement does not credit them again. No
// request starts here; the ids wait for the next scheduled attempt.
void SuperSonicAwards::MarkTakenCredited() {
    mToAcknowledge.insert(mToAcknowledge.end(), mTakenIds.begin(), mTakenIds.end());
    mTakenIds.clear();
    KeepUnacknowledged(mToAcknowledge, {});
}

// The ids stay in mKnownIds for this run but are not stored, so a list read after a restart may
// bring them up again.
void SuperSonicAwards::MarkTakenRefused() { mTakenIds.clear(); }

} // namespace Zazi::RivoriApp
