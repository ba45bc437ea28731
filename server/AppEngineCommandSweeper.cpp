#include "server/AppEngineCommandSweeper.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/player/VersionManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"
#include "server/AppEngineCommandFactory.h"
#include "server/AppEngineCommandHandler.h"
#include "server/BackendSettings.h"
#include "server/CommandBase.h"
#include "server/CommandCodes.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

ISocialLogin* gSocialLogin = nullptr;
IGameServerPostReport* gGameServerPostReport = nullptr;

NetworkUserProfile* SweeperProfile() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }

// Where each record command's figures sit in the player record: its groups (a figure of the
// command's own object, or of the object's group member of that name), and its keyed list.
struct PendingRecordPlace {
    const char* mCommand;
    const char16_t* mGroup;   // the figures' object in the record; empty: the record itself
    const char16_t* mList;    // a keyed list of the command's object and the record alike
    const char16_t* mListIn;  // the list's place in the record
};

constexpr PendingRecordPlace kPendingRecordPlaces[] = {
    {"updatePlayerBase", u"", nullptr, nullptr},
    {"useSpin", u"", nullptr, nullptr},
    {"updateLifetime", u"GameStats.Lifetime", nullptr, nullptr},
    {"updateBestGame", u"GameStats.BestStat", nullptr, nullptr},
    {"updateSpenderData", u"SpenderData", nullptr, nullptr},
    {"updatePlayerHelperInventory", nullptr, u"HelperInventory", u"HelperInventory"},
    {"updateGoalData", nullptr, u"GoalData", u"GoalData"},
    {"updateLifetimeHelpers", nullptr, u"Helpers", u"GameStats.Lifetime.Helpers"},
};

kelvstl::string16 PendingKey(const char16_t* group, const Json::JsonDomText& name) {
    kelvstl::string16 key = group ? group : u"";
    if (!key.empty()) key += u'.';
    for (size_t i = 0; i < name.size(); ++i) key += static_cast<char16_t>(static_cast<unsigned char>(name.data()[i]));
    return key;
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b < 0 ? INT64_MIN : INT64_MAX;
    return sum;
}

// One figure a record command carries: where it sits in a record (a name the same in every
// record, so that figures of several commands and of two records can be matched), whether it
// replaces or adds, its value, and its integer node in the record walked (null when absent).
struct PendingFigure {
    kelvstl::string16 mPlace;
    bool mAbsolute;
    int64_t mValue;
    Json::JsonDomInteger* mNode;
};

Json::JsonDomInteger* FigureNode(JsonSettingsStore* store, Json::JsonDomNode* target, const kelvstl::string16& key) {
    // A spin used is one spin fewer in the record's spins.
    const char16_t* name = key == u"usedSpins" ? u"Spins" : key.c_str();
    Json::JsonDomNode* figure = target ? store->FindNode(name, target, true) : nullptr;
    if (!figure || figure->mKind != Json::JsonDomNode::kKindInteger) return nullptr;
    return static_cast<Json::JsonDomInteger*>(figure);
}

template <typename Visit>
void VisitFigure(JsonSettingsStore* store, Json::JsonDomNode* target, const kelvstl::string16& place, const kelvstl::string16& key,
                 Json::JsonDomNode* field, Visit& visit) {
    kelvstl::string type;
    int64_t value = 0;
    if (!JsonUtil::GetString(JsonUtil::GetMember(field, "type"), type) || !Json::OutsideAmount::ReadField(JsonUtil::GetMember(field, "value"), INT64_MIN, INT64_MAX, value, "a change's value")) return;
    if (type != "abs" && type != "delta") return;
    kelvstl::string16 where = place;
    where += u'/';
    where += key == u"usedSpins" ? kelvstl::string16(u"Spins") : key;
    visit(PendingFigure{where, type == "abs", value, FigureNode(store, target, key)});
}

// Each figure the record command carries, with its node in the record given (the record an
// answer brings, or the one the player holds).
template <typename Visit>
void ForEachFigure(CommandBase* command, Json::JsonDomNode* record, Visit visit) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    JsonUtil::StringJsonWriter writer;
    command->WriteJson(writer);
    const kelvstl::string text = writer.GetText();
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
    Json::JsonDomObject* root = JsonUtil::GetRootObject(&document);
    kelvstl::string name;
    JsonUtil::GetString(JsonUtil::GetMember(root, "cmd"), name);
    Json::JsonDomObject* obj = JsonUtil::AsObject(JsonUtil::GetMember(root, "obj"));
    if (!obj) return;
    for (const PendingRecordPlace& place : kPendingRecordPlaces) {
        if (name != place.mCommand) continue;
        if (place.mGroup) {
            Json::JsonDomNode* group = *place.mGroup ? (record ? store->FindNode(place.mGroup, record, true) : nullptr) : record;
            for (const Json::JsonDomObjectValue& member : obj->mMembers) {
                if (!member.mNode || !JsonUtil::AsObject(member.mNode)) continue;
                const kelvstl::string16 inner = PendingKey(nullptr, member.mName);
                if (JsonUtil::HasMember(member.mNode, "type")) {
                    VisitFigure(store, group, place.mGroup, inner, member.mNode, visit);
                    continue;
                }
                // A group of the record (the level's figures, say), figure by figure.
                Json::JsonDomNode* held = group ? store->FindNode(inner.c_str(), group, true) : nullptr;
                const kelvstl::string16 within = PendingKey(place.mGroup, member.mName);
                for (const Json::JsonDomObjectValue& figure : member.mNode->AsJsonDomObject()->mMembers)
                    if (figure.mNode) VisitFigure(store, held, within, PendingKey(nullptr, figure.mName), figure.mNode, visit);
            }
        } else {
            Json::JsonDomArray* changes = JsonUtil::GetArrayMember(obj, kelvstl::string(place.mList, place.mList + std::char_traits<char16_t>::length(place.mList)).c_str());
            Json::JsonDomArray* entries = record ? store->GetArray(place.mListIn, record, true) : nullptr;
            if (!changes) continue;
            for (Json::JsonDomNode* change : changes->mElements) {
                int32_t id = 0;
                Json::JsonDomObject* fields = JsonUtil::AsObject(change);
                if (!fields || !Json::OutsideAmount::ReadField(JsonUtil::GetMember(change, "Id"), INT32_MIN, INT32_MAX, id, "a change's id")) continue;
                Json::JsonDomObject* entry = entries ? store->FindArrayItemByInt(entries, u"Id", id) : nullptr;
                kelvstl::string16 within = place.mListIn;
                within += u'#';
                for (char c : std::to_string(id)) within += static_cast<char16_t>(c);
                for (const Json::JsonDomObjectValue& figure : fields->mMembers)
                    if (figure.mNode && JsonUtil::AsObject(figure.mNode)) VisitFigure(store, entry, within, PendingKey(nullptr, figure.mName), figure.mNode, visit);
            }
        }
    }
}

// The bonus board's marks of what was claimed: the squares still open (a bit each; 0 a fresh
// board, kClaimedBoardMark alone one claimed to the last square) and the squares upgraded.
constexpr int64_t kFreshBoardMask = 0x7fffffff;
constexpr int64_t kClaimedBoardMark = int64_t{1} << 30;

// Whether the record's board is a later one than the board the player holds (its reset time
// later): its marks start afresh, and none of the held board's claims belong on it.
bool IsLaterBoard(Json::JsonDomNode* record, Json::JsonDomNode* held) {
    int64_t heldReset = 0;
    int64_t reset = 0;
    if (!Json::OutsideAmount::ReadTime(JsonUtil::GetMember(held, "NextBoardResetTime"), Json::OutsideAmount::Kind::kMilliseconds, heldReset, "held board reset")) return false;
    return Json::OutsideAmount::ReadTime(JsonUtil::GetMember(record, "NextBoardResetTime"), Json::OutsideAmount::Kind::kMilliseconds, reset, "record board reset") &&
           reset > heldReset;
}

void LayFigure(const PendingFigure& figure, bool laterBoard) {
    // A figure the record does not hold is left to the player's own, which the profile keeps
    // when the record replaces it and which already holds the change.
    if (!figure.mNode) return;
    if (!figure.mAbsolute) {
        figure.mNode->mValue = SaturatingAdd(figure.mNode->mValue, figure.mValue);
        return;
    }
    // A claim made anywhere stays claimed: on the same board, a square is open while both the
    // record and the player's own mask hold it open, and upgraded once either upgraded it; a
    // later board's marks are the record's, which none of the held board's claims belong on.
    // Any other absolute figure replaces the record's.
    const bool mark = figure.mPlace == u"/BonusSquares" || figure.mPlace == u"/UpgradedBonusSquares";
    if (mark && laterBoard) return;
    if (figure.mPlace == u"/BonusSquares") {
        const int64_t held = figure.mNode->mValue == 0 ? kFreshBoardMask : figure.mNode->mValue;
        const int64_t own = figure.mValue == 0 ? kFreshBoardMask : figure.mValue;
        const int64_t open = held & own;
        figure.mNode->mValue = open == 0 ? kClaimedBoardMark : open;
    } else if (figure.mPlace == u"/UpgradedBonusSquares") {
        figure.mNode->mValue |= figure.mValue;
    } else {
        figure.mNode->mValue = figure.mValue;
    }
}

} // namespace

// Every record change the server has not confirmed, laid over the record an answer brings before
// it replaces the player's, so that a record never takes what the player did here: the changes
// still queued, and those of the batch in flight when the answer refuses the batch or lists
// their command as failed. A change the answer confirms is the server's, and its record holds
// it; one that does not (a record read before the batch was applied, or a broken server) still
// may not take it back: each figure such a change moved, up or down, is held where the player's
// confirmed history puts it, what the player holds less what is still unconfirmed. The record
// then passes the amount rule as any other.
void AppEngineCommandSweeperImpl::LayUnconfirmedChangesOver(Json::JsonDomNode* record, const std::vector<AnswerEntry>& entries, bool accepted) {
    CommandManager* manager = CommandManager::GetInstance();
    std::vector<CommandBase*> confirmed;
    std::vector<CommandBase*> unconfirmed;
    for (CommandBase* command : manager->GetInFlightCommands()) {
        if (!dynamic_cast<PlayerCommandBase*>(command) || !OwnsInFlightType(command->GetTypeId())) continue;
        (accepted && !IsListedAsFailed(command, entries) ? confirmed : unconfirmed).push_back(command);
    }
    for (CommandBase* command : manager->GetQueuedCommands())
        if (dynamic_cast<PlayerCommandBase*>(command) && HandlesType(command->GetTypeId())) unconfirmed.push_back(command);

    if (!confirmed.empty()) {
        std::map<kelvstl::string16, int64_t> pending;
        for (CommandBase* command : unconfirmed)
            ForEachFigure(command, nullptr, [&](const PendingFigure& figure) {
                if (!figure.mAbsolute) pending[figure.mPlace] = SaturatingAdd(pending[figure.mPlace], figure.mValue);
            });
        // Each figure the confirmed changes moved: where the player's confirmed history puts it,
        // and which way they moved it.
        std::map<kelvstl::string16, int64_t> confirmedValue;
        std::map<kelvstl::string16, int64_t> confirmedChange;
        Json::JsonDomNode* held = JsonSettingsStore::GetInstance()->GetRoot(u"PlayerData");
        for (CommandBase* command : confirmed)
            ForEachFigure(command, held, [&](const PendingFigure& figure) {
                if (figure.mAbsolute || !figure.mNode) return;
                confirmedValue[figure.mPlace] = SaturatingAdd(figure.mNode->mValue, -pending[figure.mPlace]);
                confirmedChange[figure.mPlace] = SaturatingAdd(confirmedChange[figure.mPlace], figure.mValue);
            });
        // A record below a gain, or above a spending, does not show the batch: the figure is held
        // at the confirmed value (a record above a gain, or below a spending, shows it, with what
        // the player did elsewhere).
        for (CommandBase* command : confirmed)
            ForEachFigure(command, record, [&](const PendingFigure& figure) {
                const auto value = confirmedValue.find(figure.mPlace);
                if (figure.mAbsolute || !figure.mNode || value == confirmedValue.end()) return;
                const int64_t change = confirmedChange[figure.mPlace];
                if (!(change > 0 && figure.mNode->mValue < value->second) && !(change < 0 && figure.mNode->mValue > value->second)) return;
                ZAZI_TRACE(Trace::kTraceKindTrace, "AppEngineCommandSweeper", 0, "a record that lacks the confirmed changes was held to them");
                figure.mNode->mValue = value->second;
            });
    }
    const bool laterBoard = IsLaterBoard(record, JsonSettingsStore::GetInstance()->GetRoot(u"PlayerData"));
    for (CommandBase* command : unconfirmed) ForEachFigure(command, record, [laterBoard](const PendingFigure& figure) { LayFigure(figure, laterBoard); });
}

// Whether the answer's entry for the command (its own, matched as the answers' entries are, the
// first of two for one number being the only one) says it failed.
bool AppEngineCommandSweeperImpl::IsListedAsFailed(const CommandBase* command, const std::vector<AnswerEntry>& entries) {
    for (const AnswerEntry& match : entries) {
        if (match.mCommand != command) continue;
        kelvstl::string result;
        JsonUtil::GetString(JsonUtil::GetMember(match.mEntry, "result"), result);
        const int32_t code = ParseResultCode(result.c_str());
        return code != kResultSuccess && code != kResultWarning;
    }
    return false;
}

AppEngineCommandSweeperImpl::AppEngineCommandSweeperImpl() : mAnswer(kResponseBufferBytes) {
    mSweeperName = "AppEngineCommandSweeper";
    mAnswer.Clear();
}

AppEngineCommandSweeperImpl::~AppEngineCommandSweeperImpl() {
    if (mHandler) mHandler->Cancel();
}

void AppEngineCommandSweeperImpl::Init() {
    SetTypeRange(10001, 10047);
    mAnswer.Clear();
    CreateHandler();
    CommandManager::GetInstance()->CreateAndAddCommand(kValidateGenerateRivoriId);
}

void AppEngineCommandSweeperImpl::Shutdown() {
    if (mHandler) mHandler->Cancel();
}

void AppEngineCommandSweeperImpl::CreateHandler() {
    if (!mHandler) SetHandler(std::make_unique<AppEngineCommandHandler>());
}

void AppEngineCommandSweeperImpl::SetHandler(std::unique_ptr<AppEngineCommandHandler> handler) {
    if (mHandler) mHandler->Cancel();
    mHandler = std::move(handler);
    if (mHandler) {
        mHandler->SetNarcListener(this);
        mHandler->SetMaxAnswerBytes(kResponseBufferBytes - 1);
    }
}

void AppEngineCommandSweeperImpl::SetSocialLogin(ISocialLogin* login) { gSocialLogin = login; }

ISocialLogin* AppEngineCommandSweeperImpl::GetSocialLogin() { return gSocialLogin; }

void AppEngineCommandSweeperImpl::SetPostReport(IGameServerPostReport* report) { gGameServerPostReport = report; }

IGameServerPostReport* AppEngineCommandSweeperImpl::GetPostReport() { return gGameServerPostReport; }

int32_t AppEngineCommandSweeperImpl::GetCommandId(const char* name) const { return AppEngineCommandFactory::GetCommandId(name); }

const char* AppEngineCommandSweeperImpl::GetCommandName(int32_t typeId) const {
    return AppEngineCommandFactory::GetCommandName(typeId);
}

bool AppEngineCommandSweeperImpl::HasStutsRub() { return !SweeperProfile()->GetStutsRub().empty(); }

bool AppEngineCommandSweeperImpl::HandlesType(int32_t typeId) const {
    if (!HasStutsRub()) return typeId == kValidateGenerateRivoriId;
    return CommandSweeperBase::HandlesType(typeId);
}

bool AppEngineCommandSweeperImpl::IsDue() const { return BackendSettings::IsEndPointKnown() && CommandSweeperBase::IsDue(); }

void AppEngineCommandSweeperImpl::BackOffIdentityCheck() {
    int64_t delay = GetDefaultInterval();
    for (int32_t i = 0; i <= mIdentityBackOffs && delay < kMaxIdentityBackOffMs; ++i) delay *= 2;
    if (delay > kMaxIdentityBackOffMs) delay = kMaxIdentityBackOffMs;
    ++mIdentityBackOffs;
    mCountdownMs = static_cast<int32_t>(delay);
    mSweepNow = false;
    CommandManager::GetInstance()->CreateAndAddCommand(kValidateGenerateRivoriId);
}

void AppEngineCommandSweeperImpl::OnResume() {
    CommandManager::GetInstance()->CreateAndAddCommand(kValidateGenerateRivoriId);
    if (mUsesDefaultInterval) SweepNow();
}

void AppEngineCommandSweeperImpl::OnProfileRefused() {
    int64_t delay = GetDefaultInterval();
    for (int32_t i = 0; i <= mProfileRefusals && delay < kMaxProfileBackOffMs; ++i) delay *= 2;
    if (delay > kMaxProfileBackOffMs) delay = kMaxProfileBackOffMs;
    mProfileAskWaitMs = static_cast<int32_t>(delay);
    // Told once a run: asked again later, the same answer says nothing new.
    if (mProfileRefusals++ == 0) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
            server->MessagePost(kMsgShowErrorPopup, new Messaging::MessageBasicRC<1>(kKindRecordRefused));
    }
}

void AppEngineCommandSweeperImpl::Update(int64_t nowMs, int32_t tickMs) {
    CommandSweeperBase::Update(nowMs, tickMs);
    if (mProfileAskWaitMs > 0) mProfileAskWaitMs = tickMs >= mProfileAskWaitMs ? 0 : mProfileAskWaitMs - tickMs;
    if (mHandler) mHandler->Poll();
    int32_t status = 0;
    if (!mInFlight || !mAnswer.Take(status)) return;
    if (status == 200) OnSuccess(200);
    else OnError(status);
}

void AppEngineCommandSweeperImpl::Send() {
    // An answer still waiting belongs to an earlier batch.
    mAnswer.Clear();
    CommandSweeperBase::Send();
}

void AppEngineCommandSweeperImpl::WriteHeader(Json::JsonWriter& writer) {
    NetworkUserProfile* profile = SweeperProfile();
    // A player without an id yet is written as "0" (chosen here rather than assigned to the
    // string, which draws a false overlap warning from the optimiser).
    const kelvstl::string id = profile->GetRivoriId();
    JsonUtil::WriteString(writer, "rivoriId", id.empty() ? "0" : id.c_str());
    JsonUtil::WriteString(writer, "hash", profile->BuildProfileSummary().c_str());
    JsonUtil::WriteBeginArray(writer, "commands");
}

void AppEngineCommandSweeperImpl::FinishBody(Json::JsonWriter& writer) {
    JsonUtil::WriteEndArray(writer);
    CommandSweeperBase::FinishBody(writer);
}

kelvstl::string AppEngineCommandSweeperImpl::BuildUrl() {
    kelvstl::string url = "https://";
    url += BackendSettings::GetGameServerHost();
    url += kProcessPath;
    return url;
}

kelvstl::string AppEngineCommandSweeperImpl::BuildClientVersion() {
    char text[48];
    const int32_t* version = VersionManager::kOwnVersion;
    std::snprintf(text, sizeof(text), "%s-%d.%d.%d", "live", version[0], version[1], version[2]);
    return kelvstl::string(text);
}

void AppEngineCommandSweeperImpl::Post() {
    CreateHandler();
    const bool social = gSocialLogin && gSocialLogin->IsLoggedIn();
    mHandler->SetRequestInfo(BuildClientVersion(), SweeperProfile()->GetStutsRub(), social ? gSocialLogin->GetUserId() : kelvstl::string(),
                             social ? gSocialLogin->GetAccessToken() : kelvstl::string(), mRequestBody);
    mHandler->SetRequestId(mRequestId);
    mHandler->SetFacebookConnectedStatus(social);
    mHandler->SetServerUrl(BuildUrl());
    mHandler->SetCaFile(BackendSettings::GetCaFile());
    mHandler->SetNarcListener(this);
    mHandler->StartSweep();
}

void AppEngineCommandSweeperImpl::OnResponse(const char* body, size_t length, int32_t status) {
    // An answer with no batch in flight is late: the sweeper gave its post up, and the batch's
    // resend under the same id is the one whose answer counts.
    if (!mInFlight) return;
    mAnswer.Keep(body, length, status);
}

void AppEngineCommandSweeperImpl::OnTransportError(int32_t code) {
    if (!mInFlight) return;
    OnError(code);
}

void AppEngineCommandSweeperImpl::SendAnswered(int32_t code) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessageSend(kMessageGameServerAnswered, reinterpret_cast<void*>(static_cast<intptr_t>(code)));
    }
}

void AppEngineCommandSweeperImpl::OnSuccess(int32_t status) {
    if (gGameServerPostReport) gGameServerPostReport->OnPostEnded(mInFlightElapsedMs, SweeperProfile()->GetRivoriId(), status, false);
    mInFlight = false;
    mErrorReported = false;
    JsonUtil::JsonDocument document;
    Json::JsonDomObject* root = nullptr;
    const int32_t error = mAnswer.ReadObject(document, root);
    if (error != 0 && mAnswer.IsTooLong()) {
        // The server answered, at more length than the game reads (a standings list of a hundred
        // thousand players, say): it took the batch, and the same request would bring the same
        // answer, so sent again it would hold every later command back for ever. The batch is
        // over as an accepted answer that lists nothing is: the record updates were delivered,
        // every other command hears that it failed. The post's end says the answer was unread.
        ProcessResults(nullptr, 0);
        EndBatch();
        if (!mSweepNow) mCountdownMs = GetDefaultInterval();
        // Without a token nothing else goes out: the identity check is asked again, each time
        // after a longer pause.
        if (!HasStutsRub()) BackOffIdentityCheck();
        mErrorReported = true;
        SendAnswered(error);
    } else if (error != 0) {
        OnError(error);
    } else {
        ParseResponse(root);
        EndBatch();
    }
    // One answer message per batch: the error's, or success.
    if (!mErrorReported) SendAnswered(0);
    mAnswer.Clear();
}

void AppEngineCommandSweeperImpl::ParseResponse(Json::JsonDomObject* root) {
    if (JsonUtil::HasMember(root, "error")) {
        FailAnswered(500);
        return;
    }
    // A pause the time rule refuses (below zero, or beyond 32 bits, which its low bits would turn
    // into a few milliseconds) or none at all gives the default; a longer one than any batch may
    // wait is held to the longest.
    int64_t next = 0;
    if (!Json::OutsideAmount::ReadTime(JsonUtil::GetMember(root, "nextAllowedCommunication"), Json::OutsideAmount::Kind::kMilliseconds,
                                 next, "nextAllowedCommunication"))
        next = 0;
    mUsesDefaultInterval = next < 1;
    if (mUsesDefaultInterval) next = GetDefaultInterval();
    if (next > kMaxIntervalMs) next = kMaxIntervalMs;
    if (!mSweepNow) mCountdownMs = static_cast<int32_t>(next);

    kelvstl::string resultText;
    JsonUtil::GetString(JsonUtil::GetMember(root, "result"), resultText);
    const int32_t result = ParseResultCode(resultText.c_str());
    const bool accepted = result == kResultSuccess || result == kResultWarning;

    // A missing or zero time would set the clock to the epoch: only a real one is handed on, and
    // only one the rule passes, as every moment of the game is reckoned from it.
    int64_t serverTime = 0;
    if (Json::OutsideAmount::ReadTime(JsonUtil::GetMember(root, "serverTime"), Json::OutsideAmount::Kind::kMilliseconds, serverTime, "server time") &&
        serverTime > 0) {
        TimeManager::GetInstance()->SetServerTime(serverTime);
    }
    Json::JsonDomArray* commands = JsonUtil::GetArrayMember(root, "commands");
    const int32_t count = commands ? JsonUtil::GetArraySize(commands) : 0;
    // Each entry matched to its command once, before the record or any entry is applied.
    const std::vector<AnswerEntry> entries = MatchAnswerEntries(commands, count);

    NetworkUserProfile* profile = SweeperProfile();
    Json::JsonDomNode* playerProfile = JsonUtil::GetMember(root, "playerProfile");
    if (JsonUtil::AsObject(playerProfile)) {
        LayUnconfirmedChangesOver(playerProfile, entries, accepted);
        if (profile->ApplyProfileNode(playerProfile)) {
            profile->UpdateSignInTimes();
            mProfileRefusals = 0;
            mProfileAskWaitMs = 0;
        } else {
            OnProfileRefused();
        }
    } else {
        profile->UpdateSignInTimesIfNotLocal();
    }

    // An accepted batch is applied whole, listed or not: what the answer lists is handed to its
    // commands, and the rest is over too (never sent again, which would apply it again); a
    // waiter the answer gives nothing hears so. Only a batch that failed goes out again.
    if (!accepted) FailAnswered(500);
    else ProcessResults(entries);

    kelvstl::string hash;
    // After a refused record the server's summary still differs from the game's: the record is
    // asked for again only once the pause is over, not with every batch.
    if (JsonUtil::GetString(JsonUtil::GetMember(root, "hash"), hash) && hash != profile->BuildProfileSummary() && mProfileAskWaitMs <= 0) {
        CommandManager::GetInstance()->CreateAndAddCommand(kGetPlayerProfile);
    }
}

void AppEngineCommandSweeperImpl::OnError(int32_t code) { Fail(code, false); }

void AppEngineCommandSweeperImpl::FailAnswered(int32_t code) { Fail(code, true); }

void AppEngineCommandSweeperImpl::Fail(int32_t code, bool answered) {
    if (gGameServerPostReport) gGameServerPostReport->OnPostEnded(mInFlightElapsedMs, SweeperProfile()->GetRivoriId(), code, true);
    mInFlight = false;
    // The sweeper gives up on the post: the transport stops, and no later answer can reach it.
    if (mHandler) mHandler->Cancel();
    FailBatch(code, answered);
    if (!mSweepNow) mCountdownMs = GetDefaultInterval();
    mErrorReported = true;
    SendAnswered(code);
}

} // namespace Zazi::RivoriApp::NARC
