#pragma once
// The daily-challenge screens over the shipped registry and scene files: the boot screens' fixture
// (the test's clock, the player record, the game messages) with a goal manager holding a tutorial
// set of three challenges written by the test, the played challenge's status, and every sound
// name (698) heard in order.
#include "tests/screens/menus/BootScreensFixture.h"

#include "app/AssetMisses.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "screens/goals/GoalManager.h"
#include "screens/goals/PaloLayerDailyChallengeView.h"
#include "screens/menus/PaloSceneCoverFlow.h"

#include <string>
#include <vector>

namespace DailyChallengeScreens {

// The sound names sent with 698, in order.
class HeardSounds : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int, void* data) override {
        if (data) names.emplace_back(static_cast<const char*>(data));
        return false;
    }
    std::vector<std::string> Take() { return std::exchange(names, {}); }
    std::vector<std::string> names;
};

// One challenge of the test's set.
struct ChallengeSpec {
    int32_t tryCost = 0;
    int32_t retryCost = 0;
    std::string rules = "";
    std::string prizes = R"([{"rewardType": "coins", "reward": 50}])";
    std::string mode = "NORMAL";
};

class DailyChallengeScreensTest : public BootScreens::BootScreensTest {
protected:
    DailyChallengeScreensTest() {
        (void)Zazi::RivoriApp::PaloSceneCoverFlow::IsRegistered();
        (void)Zazi::RivoriApp::PaloLayerDailyChallengeView::IsRegistered();
        Game()->AddHandler(&mSounds, 698, false, 1000);
        Zazi::RivoriApp::AssetMisses::SetListener(&HearMiss, &mMisses);
        // The session a start sets the game mode on.
        Zazi::RivoriApp::ProfileGameSession::Attach();
    }
    ~DailyChallengeScreensTest() override {
        Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
        Game()->RemoveHandler(&mSounds, 698);
        // The screens go with the scene manager in the base; they look the model up each time.
        Zazi::RivoriApp::GoalManager::DestroyInstance();
        Zazi::RivoriApp::StatsManager::DestroyInstance();
        if (Zazi::RivoriApp::TimeManager::HasInstance()) Zazi::RivoriApp::TimeManager::GetInstance()->ClearServerTime();
    }

    static void HearMiss(Zazi::RivoriApp::AssetMisses::Kind, const char* name, int32_t, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(name ? name : "");
    }

    static void PutContainer(const char16_t* name, const std::string& json) {
        const std::u16string wide(json.begin(), json.end());
        Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), name));
    }
    static std::string ChallengeJson(int level, const ChallengeSpec& spec) {
        std::string json = "{\"dailyChallengeLevel\": " + std::to_string(level) + ", \"title\": \"Title\", \"tryCost\": " +
                           std::to_string(spec.tryCost) + ", \"retryCost\": " + std::to_string(spec.retryCost) +
                           ", \"dailyChallengeGameMode\": \"" + spec.mode + "\", \"objectives\": [{\"name\": \"linesCleared\", \"target\": 10}]" +
                           ", \"prizes\": " + spec.prizes;
        if (!spec.rules.empty()) json += ", \"rules\": " + spec.rules;
        return json + "}";
    }
    // The tutorial set of three challenges, loaded; daily challenges unlocked and their tutorial
    // seen unless asked otherwise.
    void LoadSet(const ChallengeSpec& first = {}, const ChallengeSpec& second = {}, const ChallengeSpec& third = {}, bool unlocked = true) {
        const std::string set = "{\"dailyChallenges\": [" + ChallengeJson(1, first) + ", " + ChallengeJson(2, second) + ", " +
                                ChallengeJson(3, third) + "], \"expiresIn\": 86400000, \"nextIn\": 3600000}";
        // A second set, so that the first one's three completed leave the tutorial running.
        PutContainer(u"DailyChallengeFtue", "{\"dailychallengeFtue\": [" + set + ", " + set + "]}");
        if (unlocked) {
            Player()->AddUnlock(Zazi::RivoriApp::PaloLayerDailyChallengeView::kUnlockDailyChallenges);
            Player()->AddUnlock(Zazi::RivoriApp::PaloLayerDailyChallengeView::kUnlockTutorialSeen);
        }
        Goals()->Init();
        Goals()->LoadDailyChallenges(false);
    }
    // The player's saved progress through the set: the first count challenges completed (the
    // goal manager reads it again at each load).
    static void CompleteFirst(int32_t count) {
        Player()->SetDailyChallengeStats(2 * count, Stats()->GetPowerUpPace());
        Goals()->RefreshDailyChallengeStatuses();
        // The set's end follows from how far the player got.
        Goals()->RefreshFtueEndTime();
    }
    static Zazi::RivoriApp::GoalManager* Goals() { return Zazi::RivoriApp::GoalManager::GetInstance(); }
    static Zazi::RivoriApp::StatsManager* Stats() { return Zazi::RivoriApp::StatsManager::GetInstance(); }
    static Zazi::RivoriApp::DailyChallengeStatus* Status(size_t index) {
        const auto& statuses = Goals()->GetDailyChallengeStatuses();
        return index < statuses.size() ? statuses[index] : nullptr;
    }
    static void SetCoins(int32_t coins) { Player()->AddCoins(coins - Player()->CoinCount(), 0, kelvstl::string()); }

    bool Idle() const { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); }
    Zazi::RivoriApp::PaloSceneCoverFlow* Menu() const { return Screen<Zazi::RivoriApp::PaloSceneCoverFlow>("CoverFlow"); }
    Zazi::RivoriApp::PaloLayerDailyChallengeView* Panel() const {
        return Child<Zazi::RivoriApp::PaloLayerDailyChallengeView>("CoverFlow", Zazi::RivoriApp::PaloLayerDailyChallengeView::kNodeName);
    }
    // Into the main menu, with its console's expand and the panel's answer played out.
    void ShowMenu() {
        mScenes->ChangeScene("CoverFlow", false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
        ASSERT_NE(Panel(), nullptr);
        ASSERT_TRUE(TickUntil([&] { return !Menu()->IsAnimating(); }));
        Tick(3);
        ASSERT_TRUE(TickUntil([&] { return !Menu()->IsAnimating(); }));
        Tick(3);
    }
    template <typename Screen>
    void Tap(Screen* screen, const char* name) {
        ASSERT_NE(screen, nullptr);
        auto* button = dynamic_cast<palo2d::ui::Button*>(screen->getChildByName(name));
        ASSERT_NE(button, nullptr) << name;
        screen->OnTouch(button, palo2d::ui::Widget::TouchEventType::ENDED);
    }
    // A start posted 916: the game scene comes through the loading screen, which waits for the
    // game to say it is ready.
    void LetTheGameOpen() {
        ASSERT_TRUE(TickUntil([&] { return mSent.Heard(11); }));
        Game()->MessageSend(Zazi::RivoriApp::PaloSceneLoading::kMsgGameReady);
        ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    }
    // Between the rows of a table: popups closed, no challenge played, another screen shown and
    // the set gone, so that the next row loads and shows everything afresh.
    void LeaveForNextRow() {
        mScenes->SetPopupsBlocked(true);
        mScenes->SetPopupsBlocked(false);
        Stats()->StartDailyChallenge(nullptr, false);
        mScenes->ChangeScene("ShopView", false);
        ASSERT_TRUE(TickUntil([&] { return Idle(); }));
        Goals()->ClearDailyChallenges();
    }
    void Send(unsigned id, intptr_t payload = 0) { Game()->MessageSend(id, reinterpret_cast<void*>(payload)); }

    HeardSounds mSounds;
    std::vector<std::string> mMisses;
};

} // namespace DailyChallengeScreens
