#pragma once
// The bonus board's screens over their shipped scene files, run by the framework screens' scene
// manager: the shipped game data and a player, a board of coin prizes the test shapes, a server
// clock at a fixed second, a command queue that records what the board queues, and a fixed seed
// clock so that the draws replay. Every game message of the spin is heard.
#include "palo/scene/SpriteFrameCache.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameTimeSystem.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/bonus/BonusFervoPrizeVm.h"
#include "screens/bonus/PaloBonusFervoBoardView.h"
#include "services/ads/NotificationManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "support/GameDataScope.h"
#include "support/PlayerRecordDoubles.h"
#include "tests/screens/framework/FrameworkScreensFixture.h"

#include <string>
#include <vector>

namespace BonusScreensTesting {

using namespace Zazi::RivoriApp;

inline constexpr const char* kBonusRegistry = R"({"Views":[
 {"viewName":"BG","csbFilename":"Common/Scene_MenuBackground.csb","stateID":"CommonState","zDepth":"Far"},
 {"viewName":"Menu","csbFilename":"Menu.csb","stateID":"SplashState","hasBG":true,"showBack":true},
 {"viewName":"BonusFervoBoard","csbFilename":"Scene_BonusFervo/Scene_BonusFervo.csb","stateID":"SplashState","hasBG":true},
 {"viewName":"Popup_BonusFervoClaim","csbFilename":"Scene_BonusFervo/Scene_BonusFervo_ClaimPopUp.csb","stateID":"SplashState","isPopup":true,"loadOnDemand":true,"unloadOnClose":true,"zDepth":"Near"},
 {"viewName":"Popup_BonusFervoInfo","csbFilename":"Scene_BonusFervo/Scene_BonusFervo_InfoPopUp.csb","stateID":"SplashState","isPopup":true,"loadOnDemand":true,"unloadOnClose":true,"zDepth":"Near"},
 {"viewName":"Popup_SceneGeneric","csbFilename":"Common/Scene_Generic_PopUp.csb","stateID":"CommonState","isPopup":true,"loadOnDemand":true,"unloadOnClose":true,"zDepth":"Near"}
]})";

// One prize of a square: its type and quantity.
struct SquarePrize {
    std::string mType = "coins";
    int64_t mQuantity = 100;
};

// The board of 25 squares, square i with prizes[i] when given, else 100 + 10 x i coins; the
// spin thresholds; "enableZazi2" on every square.
inline std::string BonusBoardJson(const std::vector<SquarePrize>& prizes, const std::string& thresholds = "[]") {
    std::string json = R"({"boards": [{"boardEntries": [)";
    for (size_t i = 0; i < 25; ++i) {
        const SquarePrize prize = i < prizes.size() ? prizes[i] : SquarePrize{"coins", 100 + 10 * static_cast<int64_t>(i)};
        const std::string look = R"({"weight": 10, "telemetryName": "S)" + std::to_string(i) +
                                 R"(", "image": "BF_Prize_Coins.png", "enableZazi2": true, "prizes": [{"type": ")" + prize.mType +
                                 R"(", "quantity": )" + std::to_string(prize.mQuantity) +
                                 R"(, "image": "BF_Prize_Coins.png", "imageBg": "BF_ItemBG.png", "name": "STRID_CORE_BONUSFERVO_PRIZE_COINS"}]})";
        json += (i ? ", " : "") + std::string(R"({"upgradeWeight": 1, "default": )") + look + R"(, "upgraded": )" + look +
                R"(, "premium": )" + look + "}";
    }
    return json + R"(]}], "SpinInfo": )" + thresholds + "}";
}

// The shipped game data first: it replaces the store, and the screens' registry goes into it.
struct BonusGameData {
    TestSupport::GameDataScope mData;
};

class BonusScreensTest : public BonusGameData, public FrameworkScreens::FrameworkScreensTest {
protected:
    static constexpr int64_t kNow = 1700000000000;
    static constexpr int64_t kHour = 3600000;

    BonusScreensTest()
        : FrameworkScreens::FrameworkScreensTest({483, 484, 485, 486, 487, 488, 489, 490, 491, 493, 494, 495, 698, 752, 755, 756, 757, 759, 913},
                                                 kBonusRegistry) {
        Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        TimeManager::SetClock(&mClock);
        IPlayerCommandQueue::Set(&mCommands);
        sSeed = 424242;
        BonusFervoManager::SetSeedClock([] {
            const uint64_t seed = sSeed;
            sSeed = (sSeed + 1234567891u) % 2000000000u;
            return seed;
        });
        palo2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Scene_BonusFervo/BonusFervoUI.plist");
    }
    ~BonusScreensTest() override {
        // The screens read the board's model as they go: they go first.
        PaloSceneManager::DestroyInstance();
        BonusFervoManager::DestroyInstance();
        NotificationManager::DestroyInstance();
        RivoriTelemetryCoordinator::DestroyInstance();
        BonusFervoManager::SetSeedClock(nullptr);
        IPlayerCommandQueue::Set(nullptr);
        TimeManager::GetInstance()->ClearServerTime();
        TimeManager::SetClock(nullptr);
        StatsManager::DestroyInstance();
        PlayerWalletCounters::DestroyInstance();
        UserProfile::DestroyInstance();
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
    }

    static NetworkUserProfile* Player() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }

    // The board started as the application starts it, synchronised at kNow, with the spins; the
    // mask "BonusSquares" when given (0 is a fresh board).
    BonusFervoManager* StartBoard(const std::string& boards, int32_t spins, int32_t mask = 0) {
        const std::u16string wide(boards.begin(), boards.end());
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"BonusBoards"));
        Player()->EnsurePlayerData();
        Player()->SetNextBoardResetTime(kNow + 24 * kHour);
        Player()->SetNextFreeSpinTime(kNow + kHour);
        Player()->SetSpins(spins);
        if (mask != 0) Player()->SetPlayerDataInt(u"BonusSquares", mask);
        TimeManager::GetInstance()->SetServerTime(kNow);
        BonusFervoManager* manager = BonusFervoManager::GetInstance();
        manager->Init();
        return manager;
    }
    // The board screen shown, its squares popped in.
    PaloBonusFervoBoardView* ShowBoard() {
        mManager->ChangeScene(PaloBonusFervoBoardView::kViewName, false);
        Frames(90);
        PaloView* view = mManager->FindView(PaloBonusFervoBoardView::kViewName);
        return view ? dynamic_cast<PaloBonusFervoBoardView*>(view->GetNode()) : nullptr;
    }
    template <typename T>
    T* Popup(const char* name) {
        PaloView* view = mManager->FindView(name);
        return view ? dynamic_cast<T*>(view->GetNode()) : nullptr;
    }
    // Game-time ticks of 30 ms on the board, with the actions of each tick's frames.
    void Ticks(PaloBonusFervoBoardView* board, int count) {
        for (int i = 0; i < count; ++i) {
            board->Update(0, 30);
            Frames(2);
        }
    }
    // Frames with the board's model ticking in game time, as the running game ticks it.
    void Run(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            BonusFervoManager::GetInstance()->Update(0, 30);
            Frames(2);
        }
    }
    void Send(unsigned int id, intptr_t payload = 0) { mServer->MessageSend(id, reinterpret_cast<void*>(payload)); }
    int Heard(const std::string& id) const {
        int count = 0;
        for (const std::string& text : mHeard.heard) count += text == id;
        return count;
    }
    int Coins() { return Player()->GetPlayerDataIntOr(u"Coins", 0); }

    static inline uint64_t sSeed = 0;
    TestSupport::MovableClock mClock;
    TestSupport::RecordingCommandQueue mCommands;
};

} // namespace BonusScreensTesting
