#pragma once
// The services above this layer that the player record calls: the helper definitions of the
// store, telemetry, the goal manager's first-time daily challenges, the notification and
// marketing managers, the platform SDK and social network, and the application's screens. Each upper subsystem registers its implementation here at start-up; a
// link left null answers as a game without that service would (no helpers known, nothing
// logged, no first-time challenges running).
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// What the record reads of a power-up or finisher definition.
struct HelperInfo {
    int32_t mId = 0;
    int32_t mPrice = 0;
    int32_t mNumFreeUses = 0;
    // Experience for a game played with the helper equipped.
    int32_t mXp = 0;
    bool mPromotion = false;
    bool mPowerUp = false;
    bool mFinisher = false;
    // Its "skillBasedPowerUpGoalId" is above 0.
    bool mSkillGoal = false;
};

class IHelperCatalog {
public:
    virtual ~IHelperCatalog() = default;
    // Null for an unknown id. The answers stay valid until the definitions are reloaded.
    virtual const HelperInfo* FindById(int32_t id) = 0;
    virtual int32_t GetCount() = 0;
    virtual const HelperInfo* GetAt(int32_t index) = 0;
};

// One line of a currency-change report: kind 0 helper, 1 spins, 2 gold-rush games.
struct CurrencyItem {
    int32_t mKind;
    int32_t mId;
    int32_t mQuantity;
};

class IPlayerTelemetry {
public:
    virtual ~IPlayerTelemetry() = default;
    virtual void LogCoinsAwarded(int32_t amount, int32_t reason, const kelvstl::string& text) = 0;
    virtual void LogCurrencyChange(const CurrencyItem* items, int32_t count, int32_t reason) = 0;
    virtual void LogEvent70008(int32_t amount, int32_t flag, int64_t value) = 0;
    virtual void LogHelperPurchase(int32_t cost, int32_t premiumPart, int32_t coinPart, int32_t mode,
                                   int32_t helperId, const kelvstl::string& text) = 0;
    virtual void LogLevelReached(int32_t levelIndex) = 0;
};

// The goal manager's first-time daily-challenge sets and its hand-over of a completed challenge.
class IGoalProgress {
public:
    virtual ~IGoalProgress() = default;
    virtual bool IsFtueFinished() = 0;
    virtual int32_t GetFtueSetsCompleted() = 0;
    // -1 when the first-time sets are finished or none runs.
    virtual int64_t GetFtueExpiryTime() = 0;
    virtual int64_t GetFtueTimeLeftMs() = 0;
    virtual void StartNextFtueSet() = 0;
    // The first daily-challenge status of the goal manager is completed.
    virtual bool IsFirstDailyChallengeComplete() = 0;
    // A daily challenge was completed in the game just finished.
    virtual void OnDailyChallengeCompleted() = 0;
};

// The local notes, the badge and the marketing placements.
class IPlayerNotices {
public:
    virtual ~IPlayerNotices() = default;
    virtual void ScheduleEnergyFullNote(int64_t seconds, int32_t id) = 0;
    virtual void SetBadgeFlag(bool flag) = 0;
    virtual void CountGameForPlacement(int32_t mode) = 0;
};

// The platform SDK, the social network, the ads and push services and the device module: what
// the identity and age operations ask of them or pass on.
class IPlayerPlatform {
public:
    virtual ~IPlayerPlatform() = default;
    // A user is logged in to the social network.
    virtual bool IsSocialLoggedIn() = 0;
    // The SDK's backend user id and device id; empty while unknown.
    virtual kelvstl::string GetVentrixId() = 0;
    virtual kelvstl::string GetZaziDeviceId() = 0;
    virtual kelvstl::string GetDeviceModel() = 0;
    // "year-month" of the date of birth the age gate gives.
    virtual void SetAgeGateDateOfBirth(const char* text) = 0;
    virtual void SetAdsNotChildDirected() = 0;
    virtual void RegisterPushComponent() = 0;
};

// Screens, battle tiers and the language table of the game application.
class IPlayerScreens {
public:
    virtual ~IPlayerScreens() = default;
    virtual void ShowNoInternetPopup() = 0;
    // Title and text string ids of the popup.
    virtual void ShowErrorPopup(const char* title, const char* text) = 0;
    // The battle tier manager's index of the tier with that name, -1 when none has it.
    virtual int32_t FindBattleTierIndex(const kelvstl::string& name) = 0;
    // The string-table file of a language number; empty for a language the game does not ship.
    virtual kelvstl::string16 GetStringTableFileName(int32_t language) = 0;
    // The game application's language hook, after the string tables were loaded.
    virtual void OnLanguageChanged(int32_t language) = 0;
};

struct PlayerRecordLinks {
    IHelperCatalog* mHelpers = nullptr;
    IPlayerTelemetry* mTelemetry = nullptr;
    IGoalProgress* mGoals = nullptr;
    IPlayerNotices* mNotices = nullptr;
    IPlayerPlatform* mPlatform = nullptr;
    IPlayerScreens* mScreens = nullptr;
    // The application bundle is not the rest-of-world build.
    bool mNorthAmericaBundle = true;

    // The process-wide links; everything null until the upper layers register.
    static PlayerRecordLinks& Get();
    // The catalogue's helper of that unique id; null without a catalogue and for id 0.
    static const HelperInfo* FindHelper(int32_t id);
};

} // namespace Zazi::RivoriApp
