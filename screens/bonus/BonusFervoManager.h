#pragma once
// The one model of the bonus board: 25 prize squares on which the player spends spins. It reads
// the board definitions ("BonusBoards") and the player's board masks ("PlayerData"), keeps the
// squares as they look now and which of them are still unclaimed, draws the square of each
// highlight step, prepares, claims and grants prizes, upgrades squares after streaks of spins,
// and runs the board on the backend's clock: countdowns, free spins, resets, the premium board
// and its preview, the spin packs and the local notes.
//
// Screens read it and ask it through its operations and game messages; it never changes a
// screen. Main thread only: messages from the game server, ticks from game time.
#include "runtime/GameTimeControlled.h"
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "screens/bonus/BonusSquare.h"
#include "screens/framework/BubbleNotificationManager.h"
#include "game/core/RivoriRand.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Zazi::Json {
class JsonDomNode;
class JsonDomArray;
} // namespace Zazi::Json

namespace Zazi::RivoriApp {

class BonusFervoPrizeVm;
class NetworkUserProfile;
class ShopItemData;

class BonusFervoManager : public Zazi::GameFoundation::Singleton<BonusFervoManager>,
                          public Messaging::IHandler,
                          public Zazi::GameFoundation::GameTimeControlled,
                          public BubbleNotificationManager::IBonusBoardSpins {
public:
    static constexpr int32_t kSquareCount = 25;
    static constexpr int32_t kSpinPackCount = 3;
    // "BonusSquares" 0 (or absent) is a board nobody has touched: every square unclaimed.
    static constexpr int32_t kFreshBoardMask = 0x7fffffff;
    // A board whose every square is claimed keeps this bit, above the squares, so that its mask
    // never falls to 0 and reads as a fresh board.
    static constexpr int32_t kClaimedBoardMark = 1 << 30;
    // The player has had a premium board (the free trial is offered only while it is missing).
    static constexpr int32_t kUnlockPremiumBoard = 1160;
    // Statistics event of a claimed spin.
    static constexpr int32_t kStatSpinClaimed = 32;

    // Game messages sent.
    static constexpr uint32_t kMessageSquareUpgraded = 488;     // payload: the square's index
    static constexpr uint32_t kMessageNormalBoardReady = 496;
    static constexpr uint32_t kMessagePremiumBoardReady = 502;  // also heard
    static constexpr uint32_t kMessagePremiumBoardSetUp = 503;
    static constexpr uint32_t kMessagePreviewToggled = 504;     // payload 1 on, 0 off
    static constexpr uint32_t kMessageSpinPacksFound = 506;
    static constexpr uint32_t kMessageSpinCountRose = 970;      // payload 1 with spins, 0 without
    // Game messages heard (beside the data store's, the time manager's, the profile's, the
    // store's and the command layer's).
    static constexpr uint32_t kMessagePreparePrize = 484;
    static constexpr uint32_t kMessageClaimPrize = 493;         // payload: the square's index
    static constexpr uint32_t kMessagePreviewRequest = 505;     // any payload on, none off
    static constexpr uint32_t kMessageVideoWatched = 972;       // payload: the reward multiplier

    // The clock the random sources are seeded from, in nanoseconds: the manager's own source takes
    // whole seconds of it, each draw a fresh source of it modulo 2,000,000,000. Null goes back to
    // the process clock; tests fix it to replay draws.
    using SeedClock = uint64_t (*)();
    static void SetSeedClock(SeedClock clock);

    BonusFervoManager();
    ~BonusFervoManager() override;
    BonusFervoManager(const BonusFervoManager&) = delete;
    BonusFervoManager& operator=(const BonusFervoManager&) = delete;

    // ---- Start-up and the board ---------------------------------------------------------
    void Init();
    void Shutdown();
    // Square `index`; an index outside 0..24 gives square 0 (callers test IsValidSquareIndex).
    const BonusSquare& GetSquare(int32_t index) const;
    static bool IsValidSquareIndex(int32_t index) { return static_cast<uint32_t>(index) < kSquareCount; }
    // Null before Init and after Shutdown.
    BonusFervoPrizeVm* GetPrizeVm() const { return mPrizeVm.get(); }

    // ---- Spins and prizes ---------------------------------------------------------------
    // One highlight step: the square a spin at this moment lands on, or -1 on an empty board
    // (which starts the reset). On a board with an unclaimed square it always answers one.
    int32_t DrawSquare();
    // Fills the prize view model from the current square (message 484); nothing without one.
    void PreparePrize();
    // Uses the spin on the prepared square and queues useSpin (message 493). False, changing
    // nothing, unless the prize on show is the current square's and that square is unclaimed.
    bool ClaimCurrentSquare();
    void LogSpinTelemetry();
    // Progress 0..1 towards the next upgrade threshold; performs a due upgrade.
    float RefreshUpgradeProgress();
    // Weighted choice among the eligible squares by "upgradeWeight"; -1 when none.
    int32_t PickSquareToUpgrade(Zazi::Json::JsonDomArray* entries, int32_t count);

    // ---- Timers, resets and notes ---------------------------------------------------------
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    // False while the server time is not synchronised.
    bool RefreshTimers();
    // A state other than None sets it; None derives it from the clock and the player's data.
    void RefreshBoardState(BoardState state);
    bool IsPremiumBoardActive();
    void ResetBoard();
    void RequestFreeSpin();
    // A reset or free-spin time the player does not hold is asked of the server once: the board
    // it answers with (squares and time) is the one the player gets, and nothing is reset here.
    void AskForUnknownTimes();
    void LoadSpinPacks();
    void SchedulePremiumBoardNote();
    void ScheduleFreeSpinNote(int64_t delayMs);

    // ---- What the screens read ------------------------------------------------------------
    BoardState GetBoardState() const { return mBoardState; }
    int32_t GetCurrentSquare() const { return mCurrentSquare; }
    int32_t GetUpgradedSquare() const { return mUpgradedSquare; }
    float GetUpgradeProgress() const { return mUpgradeProgress; }
    int64_t GetMsUntilBoardReset() const { return mMsUntilBoardReset; }
    int64_t GetMsUntilFreeSpin() const { return mMsUntilFreeSpin; }
    int32_t GetSpinCount() const { return mSpinCount; }
    bool IsFreeSpinRequested() const { return mFreeSpinRequested; }
    bool IsResetEnabled() const { return mResetEnabled; }
    const std::shared_ptr<ShopItemData>& GetSpinPack(int32_t index) const;
    const std::shared_ptr<ShopItemData>& GetPremiumBoardPack() const { return mPremiumBoardPack; }
    // The store's items were looked up for the packs: a pack still missing is not sold, rather
    // than on its way.
    bool SpinPacksLookedUp() const { return mSpinPacksLookedUp; }
    // Unclaimed squares, ascending.
    const std::vector<int32_t, kelvstl::allocator<int32_t>>& GetAvailableSquares() const { return mAvailableSquares; }
    int32_t GetCachedSpinCount() const override { return mSpinCount; }
    // A normal or premium board, or a state past the reset the board's own flow sets.
    bool IsBoardLoaded() const override {
        const int32_t state = static_cast<int32_t>(mBoardState);
        return state == 1 || state == 2 || state > 4;
    }

    // ---- The board's data (also for the prize popup and the tests) -----------------------
    // The player record the board's masks, spins and times live in.
    static NetworkUserProfile* Player();
    // "BonusSquares" with 0 read as a fresh board; "UpgradedBonusSquares"; "SpinsInStreak".
    static int32_t GetBonusSquares();
    static int32_t GetUpgradedBonusSquares();
    static int32_t GetSpinsInStreak();
    // Bit `index` of the mask; an index outside 0..31 tests as clear.
    static bool IsBitSet(int32_t mask, int32_t index);
    // The short amount text of a coin prize, as narrow as the language writes it ("999", "1K",
    // "25K"; "2.5万" in Japanese).
    static kelvstl::string CoinPrizeText(const BonusSquare& square);
    static kelvstl::string CoinAmountText(int32_t quantity);
    // The amount text a square shows after its prize was multiplied; nothing for another index.
    void SetSquarePrizeText(int32_t index, const kelvstl::string& text);

    void RebuildAvailableSquares();
    // A square a spin may land on: unclaimed in the mask and in its look.
    bool IsUnclaimed(int32_t index) const;
    // Squares the player's record holds as claimed (a claim made on another install, merged into
    // the record) that this board still held open are closed: taken from the draw and given their
    // claimed look. Gives whether any closed, for the board to draw them again.
    bool CloseSquaresClaimedElsewhere();
    void LoadAllSquares();
    void LoadSquare(int32_t index);
    void SetSquareAvailable(int32_t index, bool available);
    void MarkSquareUpgraded(int32_t index);

private:
    // Sends on the game server, when it runs.
    static void Send(uint32_t id, intptr_t payload);
    // Saves the player's settings; a failed save is logged.
    static void SaveSettings();
    // The board entries of the first board definition; null when the data has none.
    static Zazi::Json::JsonDomArray* BoardEntries();
    // What a square's look is read from: the board entries and the player's two masks, read once
    // for a whole board.
    struct SquareSources {
        Zazi::Json::JsonDomArray* mEntries = nullptr;
        int32_t mAvailable = 0;
        int32_t mUpgraded = 0;
    };
    static SquareSources ReadSquareSources();
    void LoadSquareFrom(int32_t index, const SquareSources& sources);
    void RegisterMessages();
    void UnregisterMessages();
    // A fresh source for one draw, seeded from the seed clock.
    static Zazi::RivoriCore::RivoriRand FreshDrawSource();
    // The fallback of a draw in which no square qualified: any unclaimed square but the current
    // one, uniformly; the current one when it is the only one; -1 on an empty board.
    int32_t DrawAnyUnclaimed(Zazi::RivoriCore::RivoriRand& source);
    void StartReset();
    void OnPreviewRequest(bool on);
    void OnContainerReplaced(const char* name);
    void OnSpinAnswered();
    void OnVideoWatched(int32_t multiplier);

    float mUpgradeProgress = 0.0f;
    int32_t mCurrentSquare = -1;
    int32_t mUpgradedSquare = -1;
    BoardState mBoardState = BoardState::None;
    std::unique_ptr<BonusFervoPrizeVm> mPrizeVm;
    std::vector<int32_t, kelvstl::allocator<int32_t>> mAvailableSquares;
    std::array<BonusSquare, kSquareCount> mSquares;
    int64_t mMsUntilBoardReset = -1;
    int64_t mMsUntilFreeSpin = -1;
    bool mResetEnabled = true;
    int32_t mSpinCount = 0;
    bool mNoSpins = false;
    bool mFreeSpinRequested = false;
    bool mBoardTimeAsked = false;
    bool mFreeSpinTimeAsked = false;
    std::array<std::shared_ptr<ShopItemData>, kSpinPackCount> mSpinPacks;
    std::shared_ptr<ShopItemData> mPremiumBoardPack;
    bool mSpinPacksLookedUp = false;
    Zazi::RivoriCore::RivoriRand mRandom;
    bool mRegistered = false;
};

} // namespace Zazi::RivoriApp
