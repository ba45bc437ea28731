// The game-server sweeper against a model server that keeps its own record of the player's
// coins. The input is a script: the player earns and spends, and each post is answered as the
// script says: accepted with the server's record, with a record read before the batch was
// applied, or with none; refused with a record; accepted with the coins change listed as
// failed; lost after the server applied the batch or before; or with no body. Each record also
// may carry a player id (the held one, none, or one that would break a header line) and paid
// marks (other ones, damaged ones, or no text) as the script chooses. The player starts from the shipped default profile.
//
// What must hold after every answer: the player holds what the server's record (with what it
// gained elsewhere) and the changes it has not applied give, never less, and never more unless a
// record read before a spending batch was applied gave the spent coins back; the held id is never taken by a bad one;
// no paid mark is taken away. At the end every change reaches the server: answered plainly until
// nothing is left, the server and the player agree.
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

struct Script {
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
    bool More() const { return mAt < mSize; }
    uint8_t Next() { return mAt < mSize ? mData[mAt++] : 0; }
};

// The server's side: its record's coins, the request ids it has applied, and each batch's change.
struct ModelServer {
    int64_t mCoins = 0;
    std::map<std::string, bool> mApplied;
    std::map<std::string, int64_t> mBatchCoins;
};

enum class Answer : uint8_t { kFresh, kStale, kNoRecord, kRefused, kListedFailed, kLostApplied, kLost, kEmpty, kCount };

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
    // A record read before a batch that spent was applied gives back what was spent, and the
    // changes confirmed after it are held to that: from then on the player holds at least what
    // the model gives, no longer exactly.
    bool staleSeen = false;
    const auto check = [&](const char* what) {
        const int64_t held = profile->CoinCount();
        if (held < server.mCoins + unapplied || (!staleSeen && held != server.mCoins + unapplied)) Fail(what, held, server.mCoins + unapplied);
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
    const auto answer = [&](Answer kind, bool final) {
        sweeper->SweepNow();
        sweeper->Update(0, 30);
        if (!sweeper->IsInFlight()) return false;
        const std::string id = sweeper->GetRequestId().c_str();
        // A batch posted for the first time carries every coins change queued.
        if (server.mBatchCoins.find(id) == server.mBatchCoins.end()) {
            server.mBatchCoins[id] = queued;
            queued = 0;
        }
        const int64_t batch = server.mBatchCoins[id];
        // What the server's record gained elsewhere (another install signed in as the player)
        // comes with an answer whose record is read after it.
        if (kind == Answer::kFresh || kind == Answer::kRefused || kind == Answer::kListedFailed) server.mCoins += (script.Next() & 0x3f) * 10;
        const int64_t before = server.mCoins;
        const auto apply = [&] {
            if (server.mApplied[id]) return;
            server.mApplied[id] = true;
            server.mCoins += batch;
            unapplied -= batch;
        };
        // A batch the server applied already (its earlier answer lost) is answered as applied.
        if (server.mApplied[id] && (kind == Answer::kRefused || kind == Answer::kListedFailed)) kind = Answer::kFresh;
        std::string body;
        switch (kind) {
        case Answer::kFresh:
        case Answer::kStale:
        case Answer::kNoRecord:
            apply();
            body = R"({"result":"SUCCESS","commands":[{"cmd":"updatePlayerBase","obj":{},"result":"SUCCESS"}])";
            if (kind != Answer::kNoRecord) body += ",\"playerProfile\":" + RecordText(kind == Answer::kFresh ? server.mCoins : before, script);
            staleSeen = staleSeen || (kind == Answer::kStale && server.mCoins < before);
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
        case Answer::kEmpty:
        case Answer::kCount:
            break;
        }
        // A refused batch, or one whose change failed, is the queue's again, to go in a new batch.
        const bool requeued = kind == Answer::kRefused || kind == Answer::kListedFailed;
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
        answer(static_cast<Answer>(script.Next() % static_cast<uint8_t>(Answer::kCount)), false);
    }
    // Answered plainly until nothing is left: every change reached the server.
    for (int32_t round = 0; round < 8 && (sweeper->HasSentBatch() || sweeper->HasPendingCommands() || sweeper->IsInFlight()); ++round)
        answer(Answer::kFresh, true);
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
