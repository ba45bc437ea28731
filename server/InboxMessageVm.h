#pragma once
// One message of the player's inbox as the screens show it, read from the server's JSON, and its
// button actions, which grant rewards, open screens or links, or send a reply.
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class InboxMessageVm;

// What the inbox needs of the application above the command layer: localized and duration
// texts, helper names, sender pictures, screens, the coin counter and telemetry. The application
// registers its own; with none, texts stand for themselves and nothing is shown or logged.
class IInboxHost {
public:
    virtual ~IInboxHost() = default;
    virtual kelvstl::string GetLocalizedText(const char* key) { return key ? kelvstl::string(key) : kelvstl::string(); }
    virtual kelvstl::string GetDurationText(int64_t) { return kelvstl::string(); }
    // The name of the helper definition; false when there is none. A negative id asks for the
    // current weekly power-up; localized says whether the name goes through the string manager.
    virtual bool GetHelperName(int32_t, bool, kelvstl::string&) { return false; }
    // The picture (and for a tournament the name) of a sender; false leaves them as read.
    virtual bool ResolveSenderIcon(int32_t, const kelvstl::string&, int32_t, kelvstl::string&, kelvstl::string&) { return false; }
    virtual void AnimateCoins(int32_t) {}
    virtual void OpenStore(const char*) {}
    virtual void ChangeScene(const char*) {}
    virtual void LogScreenAction(const char*, const char*) {}
    // A currency change of the inbox (reason 16, no detail): kind 0 helper uses, 1 spins.
    virtual void LogCurrencyChange(int32_t, int32_t, int32_t) {}
    virtual void LogSocialPopupEvent(const char*) {}
    // The energy report (event 40020) of a gift of energy the player collected.
    virtual void LogEvent40020(int32_t, const char*) {}
    // A claim the inbox refused, told to the player in the words of the two string ids.
    virtual void ShowRefusal(const char*, const char*) {}
};

// Why a message's claim cannot be carried out now, if it cannot.
enum class InboxClaimRefusal : uint8_t {
    kNone,
    // An amount the game never grants, or an action it does not know: the message can never be
    // claimed.
    kNotGranted,
    // A gift of energy with no room for it: it waits until the player has used some.
    kEnergyFull,
};

class InboxMessageActionVm {
public:
    enum Type : int32_t {
        kUnknown = -1,
        kCreateMessage = 0,
        kPowHelp = 1,
        kCoins = 2,
        kHelperUses = 3,
        kSpins = 4,
        kExternalUrl = 5,
        kInAppUrl = 6,
        kStoreLink = 7,
        kAchievementsLink = 8,
        kTournamentsLink = 9,
        kEnergy = 10,
        kEnergyMax = 11,
        kUnlock = 12,
    };
    static constexpr int32_t kTypeCount = 13;
    static constexpr int32_t kCoinsSourceCustomerService = 17;
    static constexpr int32_t kCoinsSourceMessage = 16;
    // What a collected gift of energy reports.
    static constexpr const char* kEnergyGiftText = "Energy-AskFriend";

    InboxMessageActionVm(Json::JsonDomNode* node, InboxMessageVm* message);
    virtual ~InboxMessageActionVm() = default;

    void Parse(Json::JsonDomNode* node);
    void Run();
    // Whether the action is a gain that the amount rule refuses, or energy with no room for it.
    InboxClaimRefusal CheckClaim() const;
    // Exact names; -1 for any other text.
    static int32_t ParseActionType(const char* name);
    static const char* ActionTypeName(int32_t type);

    InboxMessageVm* mMessage;
    int32_t mType = kUnknown;
    kelvstl::string mTypeName;
    kelvstl::string mString;
    int32_t mValue = 0;
    int32_t mUid = 0;
    // The value at its full width, for the amount rule.
    int64_t mWideValue = 0;
    kelvstl::string mDisplayText;

private:
    void BuildDisplayText();
};

class InboxMessageVm {
public:
    struct Party {
        int32_t mGameId = 0;
        int32_t mSocialNetworkType = 0;
        int32_t mIconId = 0;
        kelvstl::string mSocialNetworkId;
        kelvstl::string mDisplayName;
    };
    static constexpr int32_t kSenderTournament = -3;
    static constexpr int32_t kMaxActions = 32;

    explicit InboxMessageVm(Json::JsonDomNode* node);
    virtual ~InboxMessageVm() = default;

    void Parse(Json::JsonDomNode* node);
    const kelvstl::string& GetExpirationText();
    bool IsHolidayMode() const { return mTourneyMode == "HOLIDAY"; }
    // False when an action is one the inbox no longer carries ("powHelp").
    bool IsSupported() const;
    // The first refusal among the actions: a claim runs all of them or none.
    InboxClaimRefusal CheckClaim() const;
    void RunActions();

    int64_t mId = 0;
    bool mHasExpiration = false;
    bool mIsRead = false;
    bool mTitleIsVisible = false;
    bool mRequiresReadingPane = false;
    bool mIsCustomerService = false;
    int64_t mExpirationDate = 0;
    kelvstl::string mExpirationText;
    kelvstl::string mIcon;
    kelvstl::string16 mBodyIcon;
    kelvstl::string mTitle;
    kelvstl::string mBody;
    kelvstl::string mButton;
    kelvstl::string mTourneyMode;
    Party mReceiver;
    Party mSender;
    std::vector<std::unique_ptr<InboxMessageActionVm>> mActions;

private:
    void ResolveSenderIcon();
    void FillPlaceholders(Json::JsonDomNode* node);
};

// The host the inbox asks (never null: a host that does nothing stands in until one is set).
IInboxHost& GetInboxHost();
void SetInboxHost(IInboxHost* host);

} // namespace Zazi::RivoriApp
