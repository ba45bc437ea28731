// The game-server sweeper against a model server that keeps its own record of the player's
// coins. The input is a script: the player earns and spends, time passes (a step, a minute, half
// an hour), and each post is answered as the script says: accepted with the server's record, with
// a record read before the batch was applied, or with none; refused with a record; accepted with
// the coins change listed as failed; lost after the server applied the batch or before; with no
// body; or accepted with the coins change's entry answered twice (success then failure, the
// record holding it, or failure then success), under a number the batch never used, under
// another command's number, under a number past 64 bits, or with the entry's number below one.
// Each record also may carry a player id (the held one, none, or one that would break a header
// line) and paid marks (other ones, damaged ones, or no text) as the script chooses. The player
// starts from the shipped default profile. An accepted batch is the server's whole, listed or not;
// a change's first entry is the server's word on it. What the record gained elsewhere comes with a
// record read after it, except over a batch that spent: such a record cannot be told from one read
// before the batch, and the gain comes with a later record.
//
// What must hold after every answer: the player holds what the server's record (with what it
// gained elsewhere) and the changes it has not applied give, never less and never more; the held
// id is never taken by a bad one; no paid mark is taken away. At the end every change reaches the
// server: answered plainly until nothing is left, the server and the player agree.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameServerFuzzing.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "profile/store/SavedIdSet.h"
#include "runtime/HeaderText.h"
#include "server/AppEngineCommandFactory.h"
#include "server/AppEngineCommandHandler.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

// Named, as the replay program compiles the targets several to a file.
namespace ModelServerRecordFuzzing {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriApp::NARC;


[[noreturn]] void Fail(const char* what, int64_t held, int64_t expected) {
    std::fprintf(stderr, "%s: the player holds %lld, the model gives %lld\n", what, static_cast<long long>(held), static_cast<long long>(expected));
    std::abort();
}

using Script = FuzzSupport::FuzzScript;

// The server's side: its record's coins, the request ids it has applied, and each batch's change.
struct ModelServer {
    int64_t mCoins = 0;
    std::map<std::string, bool> mApplied;
    std::map<std::string, int64_t> mBatchCoins;
};

enum class Answer : uint8_t {
    kFresh,
    kStale,
    kNoRecord,
    kRefused,
    kListedFailed,
    kLostApplied,
    kLost,
    kEmpty,
    kTwiceSuccessFirst,
    kTwiceFailureFirst,
    kUnknownNumber,
    kOtherNumber,
    kHugeNumber,
    kNumberBelowOne,
    kCount
};

// The pauses the script chooses between the steps.
constexpr int32_t kPausesMs[] = {30, 61000, 1800000};

// The batch's coins change and its command's number, as the post carries them (none: 0).
struct PostedCoins {
    int64_t mChange = 0;
    int64_t mEntryId = 0;
};

// From the body without its line breaks.
PostedCoins ReadPostedCoins(const std::string& body) {
    PostedCoins posted;
    const size_t command = body.find("\"cmd\":\"updatePlayerBase\"");
    if (command == std::string::npos) return posted;
    const std::string delta = "\"Coins\":{\"type\":\"delta\",\"value\":";
    const size_t change = body.find(delta, command);
    const size_t next = body.find("\"cmd\":", command + 1);
    if (change != std::string::npos && change < next) posted.mChange = std::strtoll(body.c_str() + change + delta.size(), nullptr, 10);
    const size_t number = body.find("\"entryId\":", command);
    if (number != std::string::npos && number < next) posted.mEntryId = std::strtoll(body.c_str() + number + 10, nullptr, 10);
    return posted;
}

// The number of another command of the batch, else one the batch never used.
int64_t OtherNumber(const std::string& body, int64_t own) {
    for (size_t at = body.find("\"entryId\":"); at != std::string::npos; at = body.find("\"entryId\":", at + 1)) {
        const int64_t number = std::strtoll(body.c_str() + at + 10, nullptr, 10);
        if (number != own) return number;
    }
    return own + 76;
}

// As JSON texts: the held id, ones that would break a header line, and none.
const char* const kIds[] = {"r-1", "r-2\\r\\nX-Injected: 1", "", "r-3\\r", "r-4\\n"};
const char* const kMarks[] = {"", "12", "x,13", "11,12", "99999999999999999999"};

std::string RecordText(int64_t coins, Script& script) {
    std::string record = "{\"Coins\":" + std::to_string(coins);
    const uint8_t choice = script.Next();
    if (choice & 0x10) record += std::string(",\"RivoriId\":\"") + kIds[choice % 5] + "\"";
    if (choice & 0x20) record += std::string(",\"TournamentPrizesPaid\":\"") + kMarks[(choice >> 2) % 5] + "\"";
    if (choice & 0x40) record += ",\"TournamentPrizesPaid\":7";
    return record + "}";
}

} // namespace ModelServerRecordFuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ModelServerRecordFuzzing;
    if (size > 4096) return 0;
    FuzzSupport::UseScratchHomeAndGameServer();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"GameplayCoefficients"));
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    NetworkUserProfile* profile = UserProfile::GetInstance()->GetNetworkUserProfile();
    profile->EnsurePlayerData();
    profile->SetStutsRub("tok");
    profile->SetRivoriId("r-1", 0);
    store->SetInt(u"PlayerData.Coins", 1000);
    store->SetString(u"PlayerData.TournamentPrizesPaid", "11");

    CommandManager* commands = CommandManager::GetInstance();
    commands->Init();
    AppEngineCommandFactory::GetInstance()->Init();
    AppEngineCommandSweeper* sweeper = AppEngineCommandSweeper::GetInstance();
    sweeper->Init();
    sweeper->SetHandler(std::make_unique<FuzzSupport::SilentCommandHandler>());

    ModelServer server;
    server.mCoins = 1000;
    // What the player changed and the server has not applied: queued, and per batch in flight.
    int64_t queued = 0;
    int64_t unapplied = 0;
    Script script{data, size};
    const auto check = [&](const char* what) {
        const int64_t held = profile->CoinCount();
        if (held != server.mCoins + unapplied) Fail(what, held, server.mCoins + unapplied);
        if (profile->GetRivoriId() != "r-1") {
            std::fprintf(stderr, "%s: the held player id was taken\n", what);
            std::abort();
        }
        const std::vector<int64_t> marks = SavedIdSet(u"PlayerData.TournamentPrizesPaid").Ids();
        if (std::find(marks.begin(), marks.end(), 11) == marks.end()) {
            std::fprintf(stderr, "%s: a paid mark was taken away\n", what);
            std::abort();
        }
    };
    const auto answer = [&](Answer kind, int32_t pauseMs, bool final) {
        // The pause passes (a change the server failed waits out its own), then the sweeper posts.
        sweeper->SweepNow();
        sweeper->Update(0, pauseMs);
        if (!sweeper->IsInFlight()) {
            sweeper->SweepNow();
            sweeper->Update(0, 30);
        }
        if (!sweeper->IsInFlight()) return false;
        const std::string id = sweeper->GetRequestId().c_str();
        std::string posted;
        for (char c : std::string(sweeper->GetRequestBody().c_str())) if (c != '\n' && c != '\r') posted += c;
        const PostedCoins coins = ReadPostedCoins(posted);
        // A batch posted for the first time carries the coins change queued, unless it waits out
        // a failure: then none.
        if (server.mBatchCoins.find(id) == server.mBatchCoins.end()) {
            server.mBatchCoins[id] = coins.mChange;
            queued -= coins.mChange;
        }
        const int64_t batch = server.mBatchCoins[id];
        // A batch the server applied already (its earlier answer lost) is answered as applied.
        if (server.mApplied[id] && (kind == Answer::kRefused || kind == Answer::kListedFailed || kind == Answer::kTwiceFailureFirst)) kind = Answer::kFresh;
        // What the server's record gained elsewhere (another install signed in as the player)
        // comes with an answer whose record is read after it.
        const bool fresh = kind == Answer::kFresh || kind >= Answer::kTwiceSuccessFirst;
        if ((fresh && batch >= 0) || kind == Answer::kRefused || kind == Answer::kListedFailed || kind == Answer::kTwiceFailureFirst)
            server.mCoins += (script.Next() & 0x3f) * 10;
        const int64_t before = server.mCoins;
        const auto apply = [&] {
            if (server.mApplied[id]) return;
            server.mApplied[id] = true;
            server.mCoins += batch;
            unapplied -= batch;
        };
        const auto entry = [&](const std::string& number, const char* result) {
            return R"({"cmd":"updatePlayerBase",)" + number + R"("obj":{},"result":")" + result + R"("})";
        };
        const std::string own = "\"entryId\":" + std::to_string(coins.mEntryId) + ",";
        std::string body;
        switch (kind) {
        case Answer::kFresh:
        case Answer::kStale:
        case Answer::kNoRecord:
            apply();
            body = R"({"result":"SUCCESS","commands":[{"cmd":"updatePlayerBase","obj":{},"result":"SUCCESS"}])";
            if (kind != Answer::kNoRecord) body += ",\"playerProfile\":" + RecordText(kind == Answer::kFresh ? server.mCoins : before, script);
            body += "}";
            break;
        case Answer::kRefused:
            body = R"({"result":"FAILURE","playerProfile":)" + RecordText(server.mCoins, script) + "}";
            break;
        case Answer::kListedFailed:
            body = R"({"result":"SUCCESS","commands":[{"cmd":"updatePlayerBase","obj":{},"result":"FAILURE"}],"playerProfile":)" + RecordText(server.mCoins, script) + "}";
            break;
        case Answer::kLostApplied:
            apply();
            [[fallthrough]];
        case Answer::kLost:
            sweeper->OnTransportError(-1004);
            sweeper->Update(30, 30);
            return true;
        case Answer::kTwiceSuccessFirst:
        case Answer::kTwiceFailureFirst:
        case Answer::kUnknownNumber:
        case Answer::kOtherNumber:
        case Answer::kHugeNumber:
        case Answer::kNumberBelowOne: {
            // The server's own word on the change is its first entry; an entry that names no
            // unanswered coins change of the batch answers nothing, and the accepted batch was
            // applied whole.
            std::string entries;
            if (kind == Answer::kTwiceSuccessFirst) entries = entry(own, "SUCCESS") + "," + entry(own, "FAILURE");
            else if (kind == Answer::kTwiceFailureFirst) entries = entry(own, "FAILURE") + "," + entry(own, "SUCCESS");
            else if (kind == Answer::kUnknownNumber) entries = entry("\"entryId\":" + std::to_string(coins.mEntryId + 76) + ",", "FAILURE");
            else if (kind == Answer::kOtherNumber) entries = entry("\"entryId\":" + std::to_string(OtherNumber(posted, coins.mEntryId)) + ",", "FAILURE");
            else if (kind == Answer::kHugeNumber) entries = entry("\"entryId\":99999999999999999999999,", "FAILURE");
            else entries = entry("\"entryId\":-1,", "FAILURE") + "," + entry("\"entryId\":0,", "FAILURE");
            if (kind != Answer::kTwiceFailureFirst) apply();
            body = R"({"result":"SUCCESS","commands":[)" + entries + R"(],"playerProfile":)" + RecordText(server.mCoins, script) + "}";
            break;
        }
        case Answer::kEmpty:
        case Answer::kCount:
            break;
        }
        // A refused batch, or one whose change failed, is the queue's again, to go in a new batch.
        const bool requeued = kind == Answer::kRefused || kind == Answer::kListedFailed || kind == Answer::kTwiceFailureFirst;
        sweeper->OnResponse(body.data(), body.size(), 200);
        sweeper->Update(30, 30);
        if (requeued) {
            server.mBatchCoins.erase(id);
            queued += batch;
        }
        if (!final) check("after an answer");
        return true;
    };

    for (int32_t step = 0; step < 64 && script.More(); ++step) {
        const uint8_t op = script.Next();
        if (op % 3 != 2) {
            // Earned, or spent (never below none): held at once, sent as a change.
            int64_t change = static_cast<int64_t>(script.Next()) * 10 + 1;
            if (op & 0x80) change = -std::min<int64_t>(change, profile->CoinCount());
            store->SetInt(u"PlayerData.Coins", static_cast<int32_t>(profile->CoinCount() + change));
            PlayerCommand coins(PlayerCommand::kUpdatePlayerBase);
            coins.AddDelta("Coins", change);
            commands->AddCommand(coins);
            queued += change;
            unapplied += change;
            continue;
        }
        const uint8_t choice = script.Next();
        constexpr uint8_t kKinds = static_cast<uint8_t>(Answer::kCount);
        answer(static_cast<Answer>(choice % kKinds), kPausesMs[(choice / kKinds) % 3], false);
    }
    // Answered plainly until nothing is left, the longest pause apart: every change reached the
    // server.
    for (int32_t round = 0; round < 8 && (sweeper->HasSentBatch() || !commands->GetQueuedCommands().empty() || sweeper->IsInFlight()); ++round)
        answer(Answer::kFresh, 1800000, true);
    check("at the end");
    if (unapplied != 0 || queued != 0) Fail("a change never reached the server", profile->CoinCount(), server.mCoins);

    TimeManager::GetInstance()->ClearServerTime();
    AppEngineCommandSweeper::DestroyInstance();
    AppEngineCommandFactory::DestroyInstance();
    CommandManager::DestroyInstance();
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
