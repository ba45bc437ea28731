#pragma once
// When one of the four viral popups may appear (log in to the social network, allow push notes,
// rate the game, like the game's page) and what their answers change. Two triggers: a table of
// the player's levels built from "ViralPopupCoefficients", and named game events (message 855)
// whose configuration names either "Generic" (the table) or one popup that shows once, at one
// level. Every popup shown is recorded in "DeviceSettings.ViralPopups.<type name>", so the
// per-level and first-time limits outlive the process. The dialogs are the social popup
// ("Popup_Social") filled by the four builders here.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class ViralPopupManager : public Messaging::IHandler, public Zazi::GameFoundation::Singleton<ViralPopupManager> {
public:
    // The popup kinds this manager shows; the other values of the social popup's kinds never pass
    // its gate.
    static constexpr int32_t kTypeNone = 0;
    static constexpr int32_t kTypeRateApp = 5;
    static constexpr int32_t kTypePushNotes = 6;
    static constexpr int32_t kTypeLogin = 7;
    static constexpr int32_t kTypeLike = 8;
    static constexpr int32_t kLastTypeValue = 10;

    // The game events of message 855.
    static constexpr int32_t kEventBonusSpinClaimed = 1;
    static constexpr int32_t kEventGoldRushComplete = 2;
    static constexpr int32_t kEventTournamentGameComplete = 3;
    static constexpr int32_t kEventBattleWin = 4;
    static constexpr int32_t kEventCoverFlow = 5;

    static constexpr unsigned int kMsgGameEvent = 855;
    static constexpr unsigned int kMsgBuildTable = 858;
    // The answers are the social popup's messages (PaloSceneSocialPopup), the level reached the
    // leveling manager's and the reload the data store's.

    static constexpr int32_t kUnlockPageLiked = 1010;
    static constexpr int32_t kUnlockViralPopups = 1115;
    static constexpr int32_t kReasonPageLike = 13;
    static constexpr int32_t kDefaultUnlockLevel = 4;
    // The rating answers the telemetry reports.
    static constexpr int32_t kRateAnswerLater = 1;
    static constexpr int32_t kRateAnswerNever = 2;

    ViralPopupManager() = default;
    ~ViralPopupManager() override;
    ViralPopupManager(const ViralPopupManager&) = delete;
    ViralPopupManager& operator=(const ViralPopupManager&) = delete;

    // Listens on the game message server and empties the table; called once the scene manager
    // is set up.
    void Init();
    void Shutdown();
    bool HandleMessage(unsigned int id, void* data) override;

    void BuildGenericPopupTable();
    // True when a popup was shown for the event.
    bool OnGameEvent(int32_t event);
    static kelvstl::string GetEventName(int32_t event);
    int32_t ResolveEventPopup(const kelvstl::string& value);
    int32_t GetGenericPopupForLevel();
    bool CanShowPopup(int32_t type);
    static bool ArePushNotesEnabled();
    // Opens the type's dialog and records it as shown, unless the scene manager refused it; true
    // when shown.
    bool ShowPopup(int32_t type);

    // The dialogs; false when the scene manager refused to open it.
    bool ShowLoginPopup();
    bool ShowPushNotesPopup();
    bool ShowRateAppPopup();
    bool ShowLikePopup();

    // The table entry of a 1-based level; 0 outside the window.
    int32_t GetTableEntry(int32_t level) const;
    size_t GetTableSize() const { return mLevelTable.size(); }
    int32_t GetWindowMinimum() const { return mWindowMin; }
    int32_t GetWindowMaximum() const { return mWindowMax; }

    // The mark the screen helpers leave after a game of mode 2.
    void SetReturnedFromGame(bool returned) { mReturnedFromGame = returned; }
    bool HasReturnedFromGame() const { return mReturnedFromGame; }

private:
    void FillPopupLevels(int32_t type);
    static int32_t CurrentLevel();
    void OnLevelReached(intptr_t levelIndex);
    void OnLiked();

    bool mReturnedFromGame = false;
    bool mListening = false;
    kelvstl::vector<int32_t> mLevelTable;
    int32_t mWindowMin = 0;
    int32_t mWindowMax = 0;
};

} // namespace Zazi::RivoriApp
