#pragma once
// The game's own session settings on top of the base session: the power-ups that the player
// chose or that the custom rules require, the finisher chosen for this game and the two used
// before it, the finishers the player owns, and the golden-mino settings. The menus fill it
// before a game, the engine builder reads it, and the last-game record saves some of it.
//
// The base session's gold-game field is the golden-mino switch: SetGameMode decides it and
// EndGameMode clears it. Helper definitions are borrowed from the helper manager, which keeps
// them for its whole life.
#include "game/core/GameSession.h"
#include "game/powerups/IEffectEngine.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FervoHelper;

class FervoGameSession : public RivoriCore::GameSession {
public:
    static constexpr int32_t kPowerUpSlotCount = IEffectEngine::kPowerUpSlotCount;
    static constexpr int32_t kAvailableFinisherCount = 10;
    // Game modes that the session treats specially.
    static constexpr int32_t kGameModeSinglePlayer = 0;
    static constexpr int32_t kGameModeTournament = 1;
    static constexpr int32_t kGameModeDailyChallenge = 4;
    static constexpr int32_t kGameModeAllGolden = 5;

    FervoGameSession();
    ~FervoGameSession() override;

    // Only the standard slot: every control style shares one saved game.
    void ClearSavedGames() override;
    // Then decides whether golden minos are in play.
    void SetGameMode(int32_t mode) override;
    // Then switches golden minos off.
    void EndGameMode() override;
    // Always "Marathon" under "SavedGames", whatever the control style.
    SGSystem::SGFieldGroup* GetSaveNode() override;
    // Takes ownership, then places the power-ups the rules require.
    void SetCustomRules(RivoriCore::CustomRules* rules) override;
    // Then forgets the required power-ups.
    void DeleteCustomRules() override;

    // Null when power-ups are forced off or the slot is not 0..2; a required power-up wins over
    // the player's choice.
    FervoHelper* GetPowerUpInSlot(int32_t slot) const;
    bool ArePowerUpsForcedOff() const;
    bool IsSlotRequired(int32_t slot) const;
    // Refused (false) for a slot outside 0..2 and for a helper already placed in any slot; a
    // null helper empties the slot.
    bool SetChosenPowerUp(FervoHelper* helper, int32_t slot);
    void ClearChosenPowerUp(int32_t slot);
    void ClearChosenPowerUps();
    bool IsPowerUpSelected(const FervoHelper* helper) const;
    bool IsRequiredPowerUp(const FervoHelper* helper) const;
    int32_t CountChosenPowerUps() const;
    int32_t CountRequiredPowerUps() const;
    FervoHelper* GetChosenPowerUp(int32_t slot) const;
    FervoHelper* GetRequiredPowerUp(int32_t slot) const;

    FervoHelper* GetSelectedFinisher() const { return mSelectedFinisher; }
    void SetSelectedFinisher(FervoHelper* helper) { mSelectedFinisher = helper; }
    FervoHelper* GetPreviousFinisher() const { return mPreviousFinisher; }
    FervoHelper* GetOlderFinisher() const { return mOlderFinisher; }
    // Moves the selection into the history (not while watching a recording) and empties it.
    void RotateFinishers();
    // Whether the score line counts the game's points up (rather than a tournament's own value
    // or a daily challenge's goal): single player and battles; a tournament or a watched game
    // only when the current tournament is the plain score one (id 1), a watched game also when
    // there is no tournament at all.
    bool UsesScoreCounter() const;

    // Stored in the first free entry; an id beyond the tenth is dropped (false).
    bool AddAvailableFinisher(int32_t id);
    // False for -1, the mark of an empty entry.
    bool HasAvailableFinisher(int32_t id) const;
    void ClearAvailableFinishers();

    // Index 0..2; others are ignored (the getter answers -1).
    void SetWildcardPowerUpId(int32_t index, int32_t id);
    int32_t GetWildcardPowerUpId(int32_t index) const;
    void ClearWildcardPowerUpIds();

    // Whether the score views use their standard layout for the current mode.
    bool IsStandardScoreMode() const;

    // The base session's gold-game switch, for a recorded game that was played with golden minos.
    void SetGoldenMinos(bool flag) { mGoldGame = flag ? 1 : 0; }
    // The seed of a recorded game's random source.
    int32_t GetSeed() const { return mSeed; }
    void SetSeed(int32_t seed) { mSeed = seed; }
    int32_t GetSinglePlayerGamesPlayed() const { return mSinglePlayerGamesPlayed; }
    void SetSinglePlayerGamesPlayed(int32_t count) { mSinglePlayerGamesPlayed = count; }
    int32_t GetGoldBagSize() const { return mGoldBagSize; }
    void SetGoldBagSize(int32_t size) { mGoldBagSize = size; }
    int32_t GetGoldenMinosInBag() const { return mGoldenMinosInBag; }
    void SetGoldenMinosInBag(int32_t count) { mGoldenMinosInBag = count; }
    int32_t GetHoldSlotCount() const { return mHoldSlotCount; }
    void SetHoldSlotCount(int32_t count) { mHoldSlotCount = count; }
    bool IsExtendedNext() const { return mExtendedNext; }
    void SetExtendedNext(bool flag) { mExtendedNext = flag; }

private:
    static bool IsSlot(int32_t slot) { return slot >= 0 && slot < kPowerUpSlotCount; }
    void PlaceRequiredPowerUps();

    int32_t mSinglePlayerGamesPlayed = 0;
    int32_t mSeed = 0;
    int32_t mGoldBagSize = 0;
    int32_t mGoldenMinosInBag = 0;
    FervoHelper* mRequiredPowerUps[kPowerUpSlotCount] = {nullptr, nullptr, nullptr};
    FervoHelper* mChosenPowerUps[kPowerUpSlotCount] = {nullptr, nullptr, nullptr};
    FervoHelper* mSelectedFinisher = nullptr;
    FervoHelper* mPreviousFinisher = nullptr;
    FervoHelper* mOlderFinisher = nullptr;
    int32_t mHoldSlotCount = 1;
    bool mExtendedNext = false;
    int32_t mAvailableFinishers[kAvailableFinisherCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t mWildcardPowerUpIds[kPowerUpSlotCount] = {-1, -1, -1};
};

} // namespace Zazi::VududaDezor
