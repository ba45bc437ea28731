#pragma once
// The battle leaderboards by trophies, the global one and the one of the player's own tier: the
// last page the server sent of each, as rows the leaderboard screens show. The manager only
// reads the replies that reach it as game messages; the screens send the request and decide
// how to show warnings. Main thread only.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <memory>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

// One row of a leaderboard page.
class BattleLeaderboardEntry {
public:
    static constexpr const char* kBlankPicture = "facebook_friend_blank.png";
    static constexpr int32_t kSmallPicture = 1;

    // True when the row has a player id, a tier, trophies and a rank.
    bool Read(Json::JsonDomNode* row);
    void SetIsMe() { mIsMe = true; }
    void SetIsEmpty() { mIsEmpty = true; }
    void SetHasMessage() { mHasMessage = true; }
    void SetMessageCode(int32_t code) {
        mMessageCode = code;
        mHasMessage = true;
    }
    bool IsMe() const { return mIsMe; }
    bool IsEmpty() const { return mIsEmpty; }
    bool HasMessage() const { return mHasMessage; }
    int32_t GetRank() const { return mRank; }
    int32_t GetTrophies() const { return mTrophies; }
    int32_t GetMessageCode() const { return mMessageCode; }
    int32_t GetAvatarIconId() const { return mAvatarIconId; }
    kelvstl::string GetRivoriId() const { return mRivoriId; }
    kelvstl::string GetTier() const { return mTier; }
    // The own row shows the local player's avatar name, or the social name when signed in;
    // another row its social name when it has a social id and a name, else its avatar name.
    kelvstl::string GetDisplayName();
    // The picture file: the social picture for a row with a social id (the own row when signed
    // in), else the chosen profile picture, else the blank picture. Size 1 is small.
    kelvstl::string GetPictureName(int32_t size);

private:
    kelvstl::string mRivoriId;
    int32_t mTrophies = -1;
    kelvstl::string mTier;
    int32_t mRank = -1;
    kelvstl::string16 mFacebookId;
    kelvstl::string mUserName;
    kelvstl::string mAvatarIconName;
    int32_t mAvatarIconId = 0;
    bool mIsMe = false;
    bool mIsEmpty = false;
    bool mHasMessage = false;
    int32_t mMessageCode = -1;
};

struct BattleLeaderboardList {
    static constexpr int32_t kDefaultTopRankings = 50;
    static constexpr int32_t kDefaultSurroundRange = 5;
    // In reply order.
    kelvstl::vector<std::unique_ptr<BattleLeaderboardEntry>> mEntries;
    int32_t mTopRankings = kDefaultTopRankings;
    int32_t mSurroundRange = kDefaultSurroundRange;
};

class BattleLeaderBoardManager : public Messaging::IHandler, public Zazi::GameFoundation::Singleton<BattleLeaderBoardManager> {
public:
    // Leaderboard types, written in requests by GetBattleLeaderBoardCommand::GetLeaderboardTypeName.
    static constexpr int32_t kGlobal = 0;
    static constexpr int32_t kTier = 1;
    // A getBattleLeaderBoard reply; a reply with a tolerable warning that still carries rows.
    static constexpr uint32_t kMsgLeaderboardAnswered = 819;
    static constexpr uint32_t kMsgLeaderboardWithWarning = 307;
    // The tier / global list was replaced.
    static constexpr uint32_t kMsgTierListReplaced = 139;
    static constexpr uint32_t kMsgGlobalListReplaced = 140;

    BattleLeaderBoardManager() = default;
    ~BattleLeaderBoardManager() override;
    BattleLeaderBoardManager(const BattleLeaderBoardManager&) = delete;
    BattleLeaderBoardManager& operator=(const BattleLeaderBoardManager&) = delete;

    // Makes both lists empty and listens for 819 and 307.
    void Init();
    void Shutdown();
    // 819 reads the reply, 307 reads it with a message row; answers true.
    bool HandleMessage(unsigned int id, void* data) override;
    // Replaces that type's list with the reply's rows and announces it; a reply without
    // "leaderboardRecords" changes and announces nothing.
    void ParseLeaderboard(int32_t type, Json::JsonDomNode* reply, bool addMessageRow);
    // "GLOBAL" in any case is the global type; any other text, or none, the tier type.
    static int32_t ParseLeaderboardType(Json::JsonDomNode* reply);
    // Null before Init and for an unknown type.
    const BattleLeaderboardList* GetList(int32_t type) const;
    BattleLeaderboardList* GetList(int32_t type);

private:
    std::unique_ptr<BattleLeaderboardList> mGlobal;
    std::unique_ptr<BattleLeaderboardList> mTier;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
