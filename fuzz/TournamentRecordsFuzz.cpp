// The tournaments of a getAllTournaments answer (the "Tournaments" container) and a standings
// answer, in one input (two parts): the goal manager rebuilds the tournaments twice as two
// answers do, the first tournament is made current and its standings filled from the second
// part, and the lobby's entries are built and filtered, claimed and reported as the screens do;
// then the same answer comes again, as one asked before the server took the claims, and every
// entry is claimed once more. No prize takes coins, passes the coins' ceiling or is paid twice.
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"
#include "fuzz/FuzzSupport.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/OutsideText.h"
#include "profile/player/TournamentStanding.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentEntry.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "screens/goals/GoalManager.h"
#include "screens/tournaments/TournamentTexts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    FuzzSupport::UseScratchHome();
    if (!Zazi::GameFoundation::GameMessaging::GetServer()) Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
    const std::vector<std::string> parts = FuzzSupport::SplitParts(data, size, 2);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const std::u16string text = FuzzSupport::Latin1FromBytes(reinterpret_cast<const uint8_t*>(parts[0].data()), parts[0].size());
    store->AddContainer(new JsonSettingsStore::Container(text.c_str(), u"Tournaments"));
    Zazi::RivoriApp::TournamentTexts texts;
    Zazi::RivoriApp::GoalManager* manager = Zazi::RivoriApp::GoalManager::GetInstance();
    Zazi::RivoriApp::StatsManager* stats = Zazi::RivoriApp::StatsManager::GetInstance();
    manager->UpdateTournaments();
    manager->UpdateTournaments();
    if (parts.size() > 1 && !stats->GetTournamentStatuses().empty()) {
        Zazi::RivoriApp::TournamentStatus* status = stats->GetTournamentStatuses().front();
        Zazi::GameFoundation::JsonUtil::JsonDocument answer;
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&answer, parts[1].data(), parts[1].size(), true);
        Zazi::Json::JsonDomNode* root = answer.mElements.empty() ? nullptr : answer.mElements.front();
        status->ClearStandings();
        status->FillStandings(Zazi::GameFoundation::JsonUtil::GetArrayMember(root, "standings"));
        status->HasTieBreakRival();
        // The rows kept are bounded, and every rank is one the rule passes or none.
        if (status->mStandings.size() > Zazi::RivoriApp::TournamentStatus::kMaxRows + 1) std::abort();
        for (const Zazi::RivoriApp::TournamentStanding* row : status->mStandings) {
            if (row->mStanding < 0 || row->mStanding > Zazi::RivoriApp::Tournament::kMaxRank) std::abort();
            FuzzSupport::CheckShownText("a standings name", row->mAvatarName.c_str(), Zazi::RivoriApp::OutsideText::kNameCharacters);
        }
        if (status->mTournament) status->mTournament->SaveStandingToPlayerRecord();
    }
    for (const Zazi::RivoriApp::TournamentStatus* status : stats->GetTournamentStatuses()) {
        const Zazi::RivoriApp::Tournament* tournament = status->mTournament;
        if (!tournament) continue;
        FuzzSupport::CheckShownText("a tournament's name", tournament->mName.c_str(), Zazi::RivoriApp::OutsideText::kTitleCharacters);
        if (tournament->mStanding < 0 || tournament->mStanding > Zazi::RivoriApp::Tournament::kMaxRank) std::abort();
    }
    store->SetBool(u"GameDesignerCoefficients.TournamentEventsEnabled", true);
    stats->BuildTournamentEntries();
    for (int32_t tab = 0; tab < 2; ++tab) stats->FilterTournamentEntries(tab);
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    player->EnsurePlayerData();
    const int64_t coins = player->CoinCount();
    const int64_t claims = static_cast<int64_t>(stats->GetTournamentEntries().size());
    for (Zazi::RivoriApp::TournamentEntry* entry : stats->GetTournamentEntries()) {
        FuzzSupport::CheckShownText("a card's name", entry->GetTitle().c_str(), Zazi::RivoriApp::OutsideText::kNameCharacters);
        entry->FormatTimeLeft();
        entry->FormatEntryCost();
        entry->GetPrizeForStanding();
        entry->Claim();
        entry->SendCompleted();
    }
    // Each prize within the coins' ceiling, never a loss.
    const int64_t paid = player->CoinCount();
    FuzzSupport::CheckGrant(coins, paid, claims * Zazi::Json::OutsideAmount::Ceiling(Zazi::Json::OutsideAmount::Kind::kCoins));
    // The same answer again, as one asked before the server took the claims: every tournament is
    // rebuilt, and no prize is paid twice.
    manager->UpdateTournaments();
    stats->BuildTournamentEntries();
    for (Zazi::RivoriApp::TournamentEntry* entry : stats->GetTournamentEntries()) entry->Claim();
    FuzzSupport::CheckGrant(paid, player->CoinCount(), 0);
    Zazi::RivoriApp::GoalManager::DestroyInstance();
    Zazi::RivoriApp::StatsManager::DestroyInstance();
    Zazi::RivoriApp::UserProfile::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
