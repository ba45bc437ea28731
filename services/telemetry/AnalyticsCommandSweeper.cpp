/*
 * Drives the upload of analytics events from the game's tick. The commands live in the command
 * manager's queue and in-flight list, while this class holds the timers, the failure count and the
 * single post. Update counts down, Send moves a batch in flight and starts the post, later ticks
 * poll it, and Finish settles the commands by status and sets the next countdown. KeepQueue and
 * RestoreQueue carry waiting events across runs as JSON. Since KeepQueue sees just the queue, its
 * place before or after a move between the two lists decides what a restart finds.
 */
#include "services/telemetry/AnalyticsCommandSweeper.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "net/crypto/CryptHash.h"
#include "net/crypto/Hmac.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/BackendSettings.h"
#include "server/CommandBase.h"
#include "server/HttpsPost.h"
#include "server/ServerText.h"
#include "services/telemetry/AnalyticsBaseCommand.h"
#include "services/telemetry/AnalyticsCommandFactory.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Zazi::RivoriApp::Network::Analytics {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

// A kept event is read back under the caps a new one is made under: one whose text is longer than
// a new event's may be is no event (the file may have been written by anything).
bool IsWithinNewEventCaps(const Json::JsonDomObject* element) {
    // Looks at the element's own members, not at nested ones, and a member that is not text
    // passes. A text of 4096 is kept, one of 4097 refuses the whole event.
    for (const Json::JsonDomObjectValue& member : element->mMembers) {
        kelvstl::string text;
        if (member.mNode && JsonUtil::GetString(member.mNode, text) && text.size() > AnalyticsCommandFactory::kMaxDescriptionLength) {
            return false;
        }
    }
    return true;
}

// The post over the command layer's HTTPS transport: the peer verified, no redirect followed.
class HttpsAnalyticsTransport : public IAnalyticsTransport {
public:
    void Start(const kelvstl::string& url, const kelvstl::string& body) override {
        HttpsPost::Request request;
        request.mUrl.assign(url.c_str(), url.size());
        request.mHeaders.push_back("Content-Type: application/json");
        request.mBody.assign(body.c_str(), body.size());
        request.mTimeoutMs = AnalyticsCommandSweeper::kInFlightTimeoutMs;
        request.mCaFile.assign(NARC::BackendSettings::GetCaFile().c_str(), NARC::BackendSettings::GetCaFile().size());
        request.mMaxAnswerBytes = AnalyticsCommandSweeper::kMaxAnswerBytes;
        // The request holds its own copies of url and body, so the caller's strings may go once
        // Start returns.
        mPost = std::make_unique<HttpsPost>(std::move(request));
    }
    bool Poll(int32_t& status) override {
        HttpsPost::Outcome outcome;
        // False covers both a post still running and no post at all, so nothing is reported after
        // Cancel.
        if (!mPost || !mPost->TakeOutcome(outcome)) return false;
        // A transport error wins over the HTTP status. As a negative code it falls outside both
        // the 2xx and the 4xx range in Finish and so leads to a retry.
        status = outcome.mError != 0 ? outcome.mError : outcome.mStatus;
        mPost.reset();
        return true;
    }
    void Cancel() override { mPost.reset(); }

private:
    // Null between posts: an outcome is handed out once, then the post is released.
    std::unique_ptr<HttpsPost> mPost;
};

// RestoreQueue spells this name out again in its file name and in its array path, so the three
// must change together.
constexpr char16_t kKeptQueueContainer[] = u"AnalyticsQueue";

// Two lower-case digits a byte, high half first: 0x3f gives "3f", and a 32-byte digest gives 64
// characters.
kelvstl::string Hex(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    kelvstl::string text;
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

} // namespace

AnalyticsCommandSweeper::AnalyticsCommandSweeper() : mTransport(std::make_unique<HttpsAnalyticsTransport>()) {
    NARC::CommandManager::GetInstance()->RegisterSweeper(this);
}

AnalyticsCommandSweeper::~AnalyticsCommandSweeper() {
    // The manager may already be gone when the singletons are torn down, hence the test before it
    // is asked for.
    if (NARC::CommandManager::HasInstance()) NARC::CommandManager::GetInstance()->UnregisterSweeper(this);
}

void AnalyticsCommandSweeper::Init() {
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    // Without a store the defaults stand: sending enabled, game id 0, nothing restored.
    if (!store) return;
    mGameId = store->GetField(u"ServerLocations.AnalyticsGameId", INT32_MIN, INT32_MAX);
    int32_t disabled = 0;
    // A missing or unreadable switch leaves analytics on; just a value read as non-zero turns it
    // off. That does not stop events from queuing, it makes Send drop them.
    mEnabled = !store->ReadField(u"ServerLocations.DisableAnalytics", INT32_MIN, INT32_MAX, disabled) || disabled == 0;
    // Needs the command factory to exist by now, or the kept events are not queued in this run.
    RestoreQueue();
}

void AnalyticsCommandSweeper::Shutdown() {
    if (mTransport) mTransport->Cancel();
    mInFlight = false;
    KeepQueue();
}

void AnalyticsCommandSweeper::OnBackground() { KeepQueue(); }

void AnalyticsCommandSweeper::TrimQueue() {
    if (!NARC::CommandManager::HasInstance()) return;
    const int32_t dropped = NARC::CommandManager::GetInstance()->DropOldestQueued(*this, kMaxQueuedEvents);
    // Logs when the total passes a multiple of 100, not at each drop: from 95, ten more give 105
    // and a line, the next ten give 115 and none. The old total is needed here, so it is updated
    // afterwards.
    if (dropped > 0 && mDroppedEvents / 100 != (mDroppedEvents + dropped) / 100) {
        std::fprintf(stderr, "analytics: %d events dropped unsent, the queue being full\n", mDroppedEvents + dropped);
    }
    mDroppedEvents += dropped;
}

bool AnalyticsCommandSweeper::KeepQueue() {
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    if (!store || !NARC::CommandManager::HasInstance()) return false;
    JsonUtil::StringJsonWriter writer;
    JsonUtil::WriteBeginArray(writer, "events");
    for (const NARC::CommandBase* command : NARC::CommandManager::GetInstance()->GetQueuedCommands()) {
        // The manager's queue can hold other kinds of command. This test also is what makes the
        // cast to AnalyticsBaseCommand below valid.
        if (!command || !HandlesType(command->GetTypeId())) continue;
        JsonUtil::WriteBeginObject(writer, nullptr);
        // The type is kept by name, which RestoreQueue turns back into an id. Renaming a command
        // therefore makes its kept events unreadable, and they are skipped.
        JsonUtil::WriteString(writer, "cmd", GetCommandName(command->GetTypeId()), -1);
        static_cast<const AnalyticsBaseCommand*>(command)->WriteKept(writer);
        JsonUtil::WriteEndObject(writer);
    }
    // An empty queue still gives an empty array and a save, so events already taken by a batch do
    // not linger in the kept text.
    JsonUtil::WriteEndArray(writer);
    const kelvstl::string16 text = NARC::WidenUtf8(writer.GetText());
    store->AddContainer(new ::JsonSettingsStore::Container(text.c_str(), kKeptQueueContainer));
    return store->SaveContainer(kKeptQueueContainer, false);
}

void AnalyticsCommandSweeper::RestoreQueue() {
    ::JsonSettingsStore* store = ::JsonSettingsStore::GetInstance();
    AnalyticsCommandFactory* factory = AnalyticsCommandFactory::HasInstance() ? AnalyticsCommandFactory::GetInstance() : nullptr;
    if (!store || !factory) return;
    // The file must be loaded before the array is looked up in it.
    store->LoadFromDocumentsOrCaches(u"AnalyticsQueue.json");
    Json::JsonDomArray* events = store->GetArray(u"AnalyticsQueue.events");
    // No array counts as zero events. With 1200 kept events the loop starts at index 200, leaving
    // the last 1000.
    const int32_t count = events ? JsonUtil::GetArraySize(events) : 0;
    NARC::CommandManager* manager = NARC::CommandManager::GetInstance();
    // Only the newest that the bound keeps are made again.
    for (int32_t i = std::max(0, count - kMaxQueuedEvents); i < count; ++i) {
        Json::JsonDomObject* element = JsonUtil::GetArrayObject(events, i);
        kelvstl::string name;
        // A bad element is skipped alone; those after it are still restored.
        if (!element || !IsWithinNewEventCaps(element) || !JsonUtil::GetString(JsonUtil::GetMember(element, "cmd"), name)) continue;
        const int32_t typeId = AnalyticsCommandFactory::GetCommandId(name.c_str());
        if (typeId == -1) continue;
        NARC::CommandBase* command = factory->CreateCommand(typeId, element);
        if (!command) continue;
        // Fills the fields from the members WriteKept wrote, before the manager gets the command.
        command->ReadFromStore(element);
        manager->AddCommand(command);
    }
    // Events queued before the restore count too: 5 waiting and 1000 restored are 5 over the
    // bound.
    TrimQueue();
    // Those restored are queued now: the store keeps them until the next batch takes them.
}

bool AnalyticsCommandSweeper::HandlesType(int32_t typeId) const {
    // Both ends are included: 20000 and 20010 pass, 19999 and 20011 do not.
    return typeId >= AnalyticsCommandFactory::kFirstType && typeId <= AnalyticsCommandFactory::kEndType;
}

const char* AnalyticsCommandSweeper::GetCommandName(int32_t typeId) const { return AnalyticsCommandFactory::GetCommandName(typeId); }

int32_t AnalyticsCommandSweeper::GetCommandId(const char* name) const { return AnalyticsCommandFactory::GetCommandId(name); }

// Game 7, player "42" and clock 1500 sign the text "421500" and give "7=42=1500=" followed by the
// 64 digest digits. The clock is formatted once, so the signed text and the token cannot disagree.
kelvstl::string AnalyticsCommandSweeper::BuildSessionToken(int32_t gameId, const kelvstl::string& userId, int32_t timeMs) {
    char clock[16];
    std::snprintf(clock, sizeof(clock), "%d", timeMs);
    kelvstl::string digest;
    const kelvstl::string& key = NARC::BackendSettings::GetAnalyticsKey();
    // Without a key the signing is skipped, but the token keeps its last "=" and so its four
    // fields.
    if (!key.empty()) {
        const kelvstl::string signedText = userId + clock;
        uint8_t mac[32] = {};
        Net::Hmac::Generate(mac, sizeof(mac), signedText.c_str(), static_cast<int32_t>(signedText.size()), key.data(),
                            static_cast<int32_t>(key.size()), Net::CryptHash::kSha256);
        digest = Hex(mac, sizeof(mac));
    }
    char head[32];
    std::snprintf(head, sizeof(head), "%d=", gameId);
    return kelvstl::string(head) + userId + "=" + clock + "=" + digest;
}

kelvstl::string AnalyticsCommandSweeper::BuildUrl() {
    const kelvstl::string& host = NARC::BackendSettings::GetAnalyticsHost();
    if (host.empty()) return kelvstl::string();
    kelvstl::string url = kelvstl::string("https://") + host;
    // A host already ending in a slash gets no second one.
    if (url.back() != '/') url += '/';
    return url + kPath;
}

int32_t AnalyticsCommandSweeper::WriteBatch(Json::JsonWriter& writer) {
    // The player's id and the clock are read once, so the "user" member and the token carry the
    // same id.
    const kelvstl::string user = UserProfile::GetInstance()->GetNetworkUserProfile()->GetRivoriId();
    const int32_t now = TimeManager::GetInstance()->GetLastFrameTimeMs();
    JsonUtil::WriteString(writer, "user", user.c_str(), -1);
    JsonUtil::WriteString(writer, "version", "2", -1);
    JsonUtil::WriteString(writer, "app_version", AnalyticsCommandFactory::GetAppVersion().c_str(), -1);
    JsonUtil::WriteString(writer, "session_token", BuildSessionToken(mGameId, user, now).c_str(), -1);
    JsonUtil::WriteBeginArray(writer, "data");
    // This call takes the commands off the queue, so each use of WriteBatch has to be followed by
    // a settling of the in-flight list.
    const int32_t written = NARC::CommandManager::GetInstance()->WriteBatch(writer, *this, NARC::CommandManager::BatchEntries::kEveryCommand, kelvstl::string(), kMaxBatchEvents);
    JsonUtil::WriteEndArray(writer);
    return written;
}

void AnalyticsCommandSweeper::SetTransport(std::unique_ptr<IAnalyticsTransport> transport) {
    if (mTransport) mTransport->Cancel();
    mTransport = std::move(transport);
    // Otherwise Update would poll the new transport for a post it never started. A null transport
    // is accepted: Send then drops its batches.
    mInFlight = false;
}

bool AnalyticsCommandSweeper::HasQueuedCommands() const {
    const NARC::CommandManager::CommandObjectList& queue = NARC::CommandManager::GetInstance()->GetQueuedCommands();
    return std::any_of(queue.begin(), queue.end(), [this](const NARC::CommandBase* command) {
        return command && HandlesType(command->GetTypeId());
    });
}

void AnalyticsCommandSweeper::Update(int64_t, int32_t tickMs) {
    if (mInFlight) {
        int32_t status = 0;
        // Polled before the time is added, so an answer ready on the tick that would pass the
        // limit still counts. At 1000 ms a tick, the 36th tick without an answer ends the post.
        if (mTransport && mTransport->Poll(status)) {
            Finish(status);
        } else if ((mInFlightMs += tickMs) > kInFlightTimeoutMs) {
            // Cancelled first, so that a late answer cannot be taken for that of the next batch.
            if (mTransport) mTransport->Cancel();
            // 408 is the one 4xx status that Finish retries.
            Finish(408);
        }
        return;
    }
    // Reached just when nothing is in flight, so the pause runs from the end of a post, not from
    // its start.
    mCountdownMs -= tickMs;
    // Zero still waits: a countdown of 0 fires on the next tick longer than 0 ms.
    if (mCountdownMs >= 0) return;
    if (HasQueuedCommands()) {
        Send();
    } else {
        // An idle check starts a full interval, so an event queued right after it waits about a
        // minute.
        mCountdownMs = kDefaultIntervalMs;
    }
}

void AnalyticsCommandSweeper::Send() {
    JsonUtil::StringJsonWriter writer;
    mLastBatchCount = WriteBatch(writer);
    const kelvstl::string url = BuildUrl();
    NARC::CommandManager* manager = NARC::CommandManager::GetInstance();
    // Switched off, or nowhere to send: the batch is taken and dropped unsent.
    if (!mEnabled || url.empty() || !mTransport) {
        // Settled as if delivered, which clears the in-flight list without touching the failure
        // count.
        manager->OnBatchDelivered(*this);
        mCountdownMs = kDefaultIntervalMs;
        KeepQueue();
        return;
    }
    // After WriteBatch, so the batch is no longer in the kept text, and before Start, so that
    // holds from the moment the post can reach the service.
    KeepQueue();
    mInFlight = true;
    mInFlightMs = 0;
    mTransport->Start(url, kelvstl::string(writer.GetText().c_str()));
}

void AnalyticsCommandSweeper::Finish(int32_t status) {
    mInFlight = false;
    NARC::CommandManager* manager = NARC::CommandManager::GetInstance();
    if (status >= 200 && status < 300) {
        // The store needs no change for this batch: Send saved the queue without it.
        manager->OnBatchDelivered(*this);
        mFailures = 0;
        // A full batch delivered: what waits behind it goes at the next step.
        mCountdownMs = mLastBatchCount >= kMaxBatchEvents && HasQueuedCommands() ? 0 : kDefaultIntervalMs;
        return;
    }
    // What is neither 2xx nor such a 4xx is retried, including a 3xx, as redirects are not
    // followed.
    if (status >= 400 && status < 500 && status != 408) {
        // The service refuses the batch itself: sent again it would be refused again.
        std::fprintf(stderr, "analytics: the service refused a batch (HTTP %d); its events are dropped\n", status);
        manager->DeleteInFlight(*this);
        mFailures = 0;
        mCountdownMs = kDefaultIntervalMs;
        return;
    }
    // A failure the service may recover from: the events wait for a later batch.
    for (NARC::CommandBase* command : manager->GetInFlightCommands()) {
        if (command && HandlesType(command->GetTypeId())) command->HandleResponse(status == 408 ? 4 : 2, nullptr);
    }
    // After the loop above, which still needs the commands in the in-flight list.
    manager->RequeueInFlight(*this, true);
    // Trimmed before it is saved, so the kept text stays within the bound as well.
    TrimQueue();
    KeepQueue();
    mFailures = std::min(mFailures + 1, 16);
    int64_t pause = kDefaultIntervalMs;
    // The first failure waits 60000 ms, the second 120000, the fifth 960000; the sixth reaches
    // 1920000 and is cut to 1800000 below.
    for (int32_t i = 1; i < mFailures && pause < kMaxBackOffMs; ++i) pause *= 2;
    mCountdownMs = static_cast<int32_t>(std::min<int64_t>(pause, kMaxBackOffMs));
}

} // namespace Zazi::RivoriApp::Network::Analytics
