#pragma once
// A fresh player record with the goal manager, the statistics manager and the tournament texts
// as the application makes them, and helpers that publish a "Tournaments" container the way a
// getAllTournaments answer stores it. No language is loaded, so every localised piece shows as
// its own string id.
#include "../../profile/PlayerRecordFixture.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentEntry.h"
#include "profile/player/TournamentEvent.h"
#include "profile/player/TournamentStatus.h"
#include "screens/goals/GoalManager.h"
#include "screens/tournaments/TournamentTexts.h"
#include "support/StatsDoubles.h"

#include <memory>
#include <string>

namespace TournamentTesting {

using namespace Zazi::RivoriApp;

constexpr int64_t kNow = 1700000000;
// The end, in the answers' milliseconds, of a tournament that closes this many seconds from now.
inline std::string EndIn(int64_t seconds) { return std::to_string((kNow + seconds) * 1000); }
inline const std::string kSeparator = "STRID_CORE_GENERIC_SEPARATOR";

class TournamentsFixture : public PlayerRecordTesting::PlayerRecordFixture {
protected:
    void SetUp() override {
        PlayerRecordFixture::SetUp();
        mClock.mUnixSeconds = kNow;
        mTexts = std::make_unique<TournamentTexts>();
        mProfile->SetRivoriId("me-1", 0);
        for (uint32_t id : {GoalManager::kMessageTournamentsUpdated, StatsManager::kMessageTournamentsBuilt})
            mServer->AddHandler(&mHandler, id);
    }
    void TearDown() override {
        mServer->RemoveHandlerFromAll(&mHandler);
        GoalManager::DestroyInstance();
        mTexts.reset();
        PlayerRecordFixture::TearDown();
    }

    // Stores the container and rebuilds the tournaments from it, as message 831 does.
    void Publish(const std::string& tournaments, const std::string& players = "[]", const std::string& events = "[]") {
        const std::string json = R"({"hash":"h1","tournaments":)" + tournaments + R"(,"playerTournaments":)" + players +
                                 R"(,"events":)" + events + "}";
        const std::u16string wide(json.begin(), json.end());
        AddContainer(u"Tournaments", wide.c_str());
        Goals()->UpdateTournaments();
    }
    static GoalManager* Goals() { return GoalManager::GetInstance(); }
    static StatsManager* Stats() { return StatsManager::GetInstance(); }
    static Tournament* Find(int64_t id) { return Goals()->FindTournament(id); }
    static TournamentStatus* StatusOf(int64_t id) { return Stats()->FindTournamentStatus(id); }
    // The lobby entry of the tournament, after the lobby's rebuild.
    static TournamentEntry* EntryOf(int64_t id) {
        Stats()->BuildTournamentEntries();
        for (TournamentEntry* entry : Stats()->GetTournamentEntries()) {
            if (entry->mStatus && entry->mStatus->mTournament && entry->mStatus->mTournament->mTournamentId == id) return entry;
        }
        return nullptr;
    }
    // "1" + separator + "234": the digits as the texts group them with no language loaded.
    static std::string Grouped(const std::string& high, const std::string& low) { return high + kSeparator + low; }

    std::unique_ptr<TournamentTexts> mTexts;
};

} // namespace TournamentTesting
