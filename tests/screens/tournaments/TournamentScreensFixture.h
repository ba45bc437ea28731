#pragma once
// The tournament screens over the shipped registry and scene files, on the test's clock: the boot
// screens' fixture with the tournament texts, the goal manager and a server time held at a fixed
// second (it moves with the game's clock), the player unlocked for tournaments and online, and
// canned "Tournaments" containers published as a getAllTournaments answer stores them.
#include "../menus/BootScreensFixture.h"

#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/TournamentEntry.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/goals/GoalManager.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/tournaments/PaloLayerTournamentsItemView.h"
#include "screens/tournaments/PaloLayerTournamentsLobby.h"
#include "screens/tournaments/PaloSceneTournamentsView.h"
#include "screens/tournaments/TournamentTexts.h"
#include "screens/tournaments/TournamentWidgetReaders.h"
#include "support/PlayerRecordDoubles.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace TournamentScreensTesting {

using namespace Zazi::RivoriApp;

inline constexpr int64_t kNow = 1700000000;
// The end, in the answers' milliseconds, of a tournament that closes this many seconds after the
// server's second now (which moves with the game's clock).
inline std::string EndIn(int64_t seconds) { return std::to_string((Zazi::RivoriApp::TimeManager::GetServerTime() + seconds) * 1000); }

// One tournament element of an answer: its id, name, end, entry and replay cost of the type, the
// three prize ranges and a one-minute game.
inline std::string CannedTournament(int64_t id, const std::string& name, int64_t endsIn, int32_t costType = 2, int32_t cost = 500,
                                    int32_t priority = 0) {
    return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name + R"(","taskTitle":"STRID_CORE_TOURNAMENTS_STORE","taskType":1,"end":)" +
           EndIn(endsIn) + R"(,"entryCostType":)" + std::to_string(costType) + R"(,"entryCost":)" + std::to_string(cost) +
           R"(,"replayCostType":)" + std::to_string(costType) + R"(,"replayCost":)" + std::to_string(cost) +
           R"(,"priority":)" + std::to_string(priority) +
           R"(,"tournamentIcon":"Tournament_Cup.png","bgIcon":"Tournament_Strip_Blue.png","tieBreakTimeSecs":30,
               "prizes":[{"position":1,"coins":5000},{"minPosition":2,"maxPosition":3,"coins":2000},{"minPosition":4,"maxPosition":10,"coins":500}],
               "rules":{"GameTimeMs":60000}})";
}

class TournamentScreensTest : public BootScreens::BootScreensTest {
protected:
    TournamentScreensTest() {
        (void)TournamentWidgetReadersRegistered();
        (void)PaloSceneCoverFlow::IsRegistered();
        TimeManager::SetClock(&mClock);
        TimeManager::GetInstance()->SetServerTime(kNow * 1000);
        mTexts = std::make_unique<TournamentTexts>();
        Player()->SetRivoriId("me-1", 0);
        Player()->AddUnlock(PaloLayerTournamentButtonUnlock());
        SetOnline(true);
        for (unsigned id : {308u, 309u, 338u, 440u, 698u}) Game()->AddHandler(&mSent, id, false, 1000);
    }
    ~TournamentScreensTest() override {
        Game()->RemoveHandlerFromAll(&mSent);
        mScenes->ChangeScene("CoverFlow", true);
        Tick(60);
        GoalManager::DestroyInstance();
        StatsManager::DestroyInstance();
        mTexts.reset();
        TimeManager::DestroyInstance();
        TimeManager::SetClock(nullptr);
    }
    static int32_t PaloLayerTournamentButtonUnlock() { return 1110; }

    // Stores the container and rebuilds the tournaments from it, as the answer's message does.
    void Publish(const std::string& tournaments, const std::string& players = "[]", const std::string& events = "[]") {
        const std::string json = R"({"hash":"h1","tournaments":)" + tournaments + R"(,"playerTournaments":)" + players +
                                 R"(,"events":)" + events + "}";
        const std::u16string wide(json.begin(), json.end());
        Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"Tournaments"));
        GoalManager::GetInstance()->UpdateTournaments();
    }
    bool Idle() const { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); }
    bool SettledIn(const char* view) {
        return TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == view; });
    }
    // Into the lobby from the main menu, as a player goes, with the intro played out.
    void OpenLobby() {
        mScenes->ChangeScene("CoverFlow", false);
        ASSERT_TRUE(SettledIn("CoverFlow"));
        mScenes->ChangeScene(PaloSceneTournamentsView::kViewName, false);
        ASSERT_TRUE(SettledIn(PaloSceneTournamentsView::kViewName));
        ASSERT_NE(Lobby(), nullptr);
        ASSERT_TRUE(TickUntil([&] { return !Lobby()->GetTimeline() || !Lobby()->GetTimeline()->isPlaying(); }));
        Tick(2);
    }
    PaloSceneTournamentsView* Scene() const { return Screen<PaloSceneTournamentsView>(PaloSceneTournamentsView::kViewName); }
    PaloLayerTournamentsLobby* Lobby() const { return Scene() ? Scene()->GetLobby() : nullptr; }
    // The lobby's cards that show an entry, in list order.
    std::vector<PaloLayerTournamentsItemView*> ShownCards() const {
        std::vector<PaloLayerTournamentsItemView*> cards;
        palo2d::ui::UIScrollViewExtended* list = Lobby() ? Lobby()->GetLobbyList() : nullptr;
        if (!list) return cards;
        for (palo2d::Node* node : list->getInnerContainer()->getChildren()) {
            auto* card = dynamic_cast<PaloLayerTournamentsItemView*>(node);
            if (card && card->isVisible() && card->GetEntry()) cards.push_back(card);
        }
        return cards;
    }
    static std::string TextOf(palo2d::Node* root, const char* name) {
        auto* text = root ? dynamic_cast<palo2d::ui::Text*>(root->getChildByName(name)) : nullptr;
        return text ? std::string(text->getString().c_str()) : std::string("(missing)");
    }
    static palo2d::ui::Button* ButtonOf(palo2d::Node* root, const char* name) {
        return root ? dynamic_cast<palo2d::ui::Button*>(root->getChildByName(name)) : nullptr;
    }
    // A released touch on the button, online as the command layer last found the game.
    template <typename Widget>
    static void Tap(Widget* widget, palo2d::Node* node) {
        SetOnline(true);
        auto* button = dynamic_cast<palo2d::ui::Button*>(node);
        ASSERT_NE(button, nullptr);
        widget->OnTouch(button, palo2d::ui::Widget::TouchEventType::ENDED);
    }
    int Count(unsigned id) const {
        int count = 0;
        for (const std::string& entry : mSent.heard) count += entry == std::to_string(id);
        return count;
    }

    TestSupport::MovableClock mClock;
    std::unique_ptr<TournamentTexts> mTexts;
};

} // namespace TournamentScreensTesting
