#pragma once
// The developer overlay of a running game (the game scene's developer view): three tabs of
// buttons that spawn pieces and power-ups, change the game clock, drive the frenzy, clear the
// hold, trigger or finish, add score, change the multiplier, lay out test boards and adjust the
// paid tournament's score and tie-breaker. Every button sends game message 1184 with its action
// value: the engine's debug manager carries out the game actions (and the recorder keeps them,
// so a replay repeats them), while the view takes the tab, finish and tournament values itself.
//
// Developer builds only. F9 opens it over a running game, which it pauses without the pause
// menu (1074); its close button (or F9 again, or the pause key) sends the resume request (403),
// upon which the overlay closes and the silent pause is declared over (402).
#include "app/IKeyboardReceiver.h"
#include "devtools/CoDebugBaseView.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class FervoFrenzy;
}

namespace Zazi::RivoriApp {

class CoDebugGameView : public CoDebugBaseView, public GameFoundation::GameTimeControlled, public IKeyboardReceiver {
public:
    static constexpr uint32_t kGameMsgDeveloperCommand = 1184;
    static constexpr uint32_t kGameMsgPaused = 401;
    static constexpr uint32_t kGameMsgPauseCleared = 402;
    static constexpr uint32_t kGameMsgResumeFromPause = 403;
    static constexpr uint32_t kGameMsgSilentPause = 1074;
    // The key that opens and closes the overlay (SDL's F9).
    static constexpr int32_t kOverlayKey = 0x40000042;

    // Action values the view handles itself.
    static constexpr int32_t kActionMainTab = 1;
    static constexpr int32_t kActionPresetsTab = 2;
    static constexpr int32_t kActionWildCardTab = 3;
    static constexpr int32_t kActionFinishNow = 130;
    static constexpr int32_t kActionTournamentScoreUp = 144;
    static constexpr int32_t kActionTournamentScoreDown = 145;
    static constexpr int32_t kActionTieBreakerUp = 146;
    static constexpr int32_t kActionTieBreakerDown = 147;
    static constexpr int32_t kTabCount = 3;
    static constexpr int32_t kWildCardCount = 3;
    static constexpr int32_t kPowerUpButtonCount = 3;

    // The frenzy is the engine's (not owned; null without an engine).
    explicit CoDebugGameView(VududaDezor::FervoFrenzy* frenzy);
    ~CoDebugGameView() override;

    // Builds the entries of the three tabs.
    bool Init() override;
    bool Activate() override;
    bool Deactivate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void LayoutFrame() override;
    void SelectTab(int32_t tab) override;
    virtual void RefreshFrenzyLabels();
    // The power-up buttons of the session's pending power-ups, the golden mino's, and in a
    // tournament game the tie-breaker.
    void RefreshMainTab();
    // Every game-time tick while shown.
    void Update(int64_t, int32_t) override { RefreshFrenzyLabels(); }
    // The keyboard's per-frame step: nothing repeats here.
    void Update(int64_t, int64_t) override {}
    const char* GetName() const override { return "CoDebugGameView"; }

    // F9: opens the overlay over a game that takes a pause now, or closes the open one.
    void OnKeyDown(int32_t key) override;
    void OnKeyUp(int32_t) override {}
    // Opens the overlay when the game-play state pauses for it; false when it would not.
    bool OpenOverGame();

    // What the view shows, for its tests.
    UI::TextThreeSliceButton& GetFrenzyStartButton() { return mFrenzyStart; }
    UI::TextThreeSliceButton& GetFrenzyResetButton() { return mFrenzyReset; }
    UI::TextThreeSliceButton& GetPowerUpButton(int32_t index) { return mPowerUps[index]; }
    UI::TextThreeSliceButton& GetGoldenMinoButton() { return mGoldenMino; }
    UI::TextThreeSliceButton& GetScoreButton(int32_t index) { return mScores[index]; }
    UI::TextNineSliceButton& GetTabButton(int32_t tab) { return mTabs[tab]; }
    UI::Text& GetTieBreakerLabel() { return mTieBreakerValue; }
    UI::Text& GetWildCardLabel(int32_t slot) { return mWildCards[slot]; }
    // The wild-card label's text id or name: the power-up's name, "No Powerup" for none.
    static kelvstl::string WildCardName(int32_t powerUpId);

private:
    void Subscribe(bool on);
    void SetTieBreakerLabel(int32_t value);
    void SetButtonText(UI::TextThreeSliceButton& button, const char* idOrName);

    VududaDezor::FervoFrenzy* mFrenzy;
    UI::TextNineSliceButton mTabs[kTabCount];
    UI::Text mScoreLabel;
    UI::Text mSpawnLabel;
    UI::Text mTimeLabel;
    UI::Text mFrenzyLabel;
    UI::Text mUtilLabel;
    UI::Text mTournamentLabel;
    UI::Text mTieBreakerValue;
    UI::Text mWildCards[kWildCardCount];
    kelvstl::string mWildCardNames[kWildCardCount];
    UI::TextThreeSliceButton mPieces[7];
    UI::TextThreeSliceButton mPowerUps[kPowerUpButtonCount];
    UI::TextThreeSliceButton mGoldenMino;
    UI::TextThreeSliceButton mClock[6];
    UI::TextThreeSliceButton mFrenzyStart;
    UI::TextThreeSliceButton mFrenzyReset;
    UI::TextThreeSliceButton mFrenzyOneToGo;
    UI::TextThreeSliceButton mFrenzyPlus;
    UI::TextThreeSliceButton mFrenzyMinus;
    UI::TextThreeSliceButton mClearHold;
    UI::TextThreeSliceButton mTriggerAll;
    UI::TextThreeSliceButton mFinishNow;
    UI::TextThreeSliceButton mTournament[4];
    UI::TextThreeSliceButton mScores[8];
    UI::TextThreeSliceButton mMultiplierPlus;
    UI::TextThreeSliceButton mMultiplierMinus;
    UI::TextThreeSliceButton mMultiplierReset;
    UI::TextThreeSliceButton mPresets[5];
    bool mSubscribed = false;
    bool mAwaitingPause = false;
    bool mPauseHeard = false;
    bool mFrenzyShownRunning = false;
    bool mFrenzyLabelsSet = false;
};

} // namespace Zazi::RivoriApp
