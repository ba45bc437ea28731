/*
 * Turns leaderboard replies, which arrive as game messages, into two lists of rows, one global and
 * one for the tier, and works out what each row shows. A message goes through HandleMessage to
 * ParseLeaderboard, which picks the list from the reply's type, rebuilds it and then announces the
 * replacement. Init must come first, because the lists do not exist before it and replies are
 * dropped without them. A row flagged as the player's own takes its avatar and picture from the
 * live profile when it is asked, not from the reply.
 */
#include "screens/battles/BattleLeaderBoardManager.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/UserProfile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"

#include <strings.h>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

// Init and Shutdown both walk this table, so an id added here is registered and removed together;
// HandleMessage needs its own branch for it.
constexpr uint32_t kLeaderboardMessages[] = {BattleLeaderBoardManager::kMsgLeaderboardAnswered,
                                             BattleLeaderBoardManager::kMsgLeaderboardWithWarning};

bool LeaderboardSessionSignedIn() { return SocialNetworkWrapper::HasInstance() && SocialNetworkWrapper::GetInstance()->IsLoggedIn(); }

// Null until the user profile exists; the own row then keeps the avatar values it read from the
// server.
NetworkUserProfile* LeaderboardProfile() { return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr; }

} // namespace

// The result judges completeness only, and every field that could be read stays set when it is
// false. A row with an id and a tier but neither number gets 0 and 0 and passes, while a rank of
// -1 fails.
bool BattleLeaderboardEntry::Read(Json::JsonDomNode* row) {
    JsonUtil::GetString(JsonUtil::GetMember(row, "rivoriId"), mRivoriId);
    // A missing count or rank reads as 0; the server's -1 marks a row without one.
    mTrophies = 0;
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(row, "trophies"), -1, Zazi::Json::OutsideAmount::Ceiling(Zazi::Json::OutsideAmount::Kind::kTrophies), mTrophies, "trophies");
    JsonUtil::GetString(JsonUtil::GetMember(row, "tier"), mTier);
    mRank = 0;
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(row, "rank"), INT32_MIN, INT32_MAX, mRank, "rank");
    JsonUtil::GetWideString(JsonUtil::GetMember(row, "facebookId"), mFacebookId);
    JsonUtil::GetString(JsonUtil::GetMember(row, "userName"), mUserName);
    JsonUtil::GetString(JsonUtil::GetMember(row, "avatarIconName"), mAvatarIconName);
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(row, "avatarIconId"), Zazi::Json::OutsideAmount::Kind::kId, mAvatarIconId, "avatarIconId");
    return !mRivoriId.empty() && !mTier.empty() && mTrophies != -1 && mRank != -1;
}

// Not const, because the own row stores the profile's current avatar name in the entry, so a
// rename shows without a new reply.
kelvstl::string BattleLeaderboardEntry::GetDisplayName() {
    if (mIsMe) {
        if (NetworkUserProfile* profile = LeaderboardProfile()) mAvatarIconName = profile->GetAvatarName();
        return LeaderboardSessionSignedIn() ? mUserName : mAvatarIconName;
    }
    return !mFacebookId.empty() && !mUserName.empty() ? mUserName : mAvatarIconName;
}

// For the own row the session decides whether the social picture is used, though the social id
// passed on is still the one from the row. Any size other than 1 asks for the large picture.
kelvstl::string BattleLeaderboardEntry::GetPictureName(int32_t size) {
    bool social = !mFacebookId.empty();
    if (mIsMe) {
        if (NetworkUserProfile* profile = LeaderboardProfile()) mAvatarIconId = profile->GetPlayerDataAvatarIconId();
        social = LeaderboardSessionSignedIn();
    }
    if (social) {
        return size == kSmallPicture ? FacebookManager::GetInstance()->GetSmallPicturePathForWideId(mFacebookId, true, nullptr)
                                     : FacebookManager::GetInstance()->GetLargePicturePathForWideId(mFacebookId, true, nullptr);
    }
    const ProfilePic* picture = ProfilePicManager::HasInstance() ? ProfilePicManager::GetInstance()->FindById(mAvatarIconId) : nullptr;
    return picture ? picture->mIcon : kelvstl::string(kBlankPicture);
}

// Removes the handlers before the object goes, so that the message server keeps no pointer to a
// destroyed manager.
BattleLeaderBoardManager::~BattleLeaderBoardManager() { Shutdown(); }

// A second call replaces both lists with empty ones but does not register the handlers twice.
// Without a message server the flag stays false, so a later call tries the registration again.
void BattleLeaderBoardManager::Init() {
    mGlobal = std::make_unique<BattleLeaderboardList>();
    mTier = std::make_unique<BattleLeaderboardList>();
    if (mListening) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kLeaderboardMessages) server->AddHandler(this, id);
        mListening = true;
    }
}

void BattleLeaderBoardManager::Shutdown() {
    if (mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            for (uint32_t id : kLeaderboardMessages) server->RemoveHandler(this, id);
        }
        mListening = false;
    }
    mGlobal.reset();
    mTier.reset();
}

// The data must be the reply's JSON node, as the cast cannot check it.
bool BattleLeaderBoardManager::HandleMessage(unsigned int id, void* data) {
    auto* reply = static_cast<Json::JsonDomNode*>(data);
    if (id == kMsgLeaderboardAnswered) ParseLeaderboard(ParseLeaderboardType(reply), reply, false);
    else if (id == kMsgLeaderboardWithWarning) ParseLeaderboard(ParseLeaderboardType(reply), reply, true);
    return true;
}

int32_t BattleLeaderBoardManager::ParseLeaderboardType(Json::JsonDomNode* reply) {
    kelvstl::string type;
    JsonUtil::GetString(JsonUtil::GetMember(reply, "leaderboardType"), type);
    return strcasecmp(type.c_str(), "GLOBAL") == 0 ? kGlobal : kTier;
}

const BattleLeaderboardList* BattleLeaderBoardManager::GetList(int32_t type) const {
    return type == kGlobal ? mGlobal.get() : type == kTier ? mTier.get() : nullptr;
}

BattleLeaderboardList* BattleLeaderBoardManager::GetList(int32_t type) {
    return type == kGlobal ? mGlobal.get() : type == kTier ? mTier.get() : nullptr;
}

void BattleLeaderBoardManager::ParseLeaderboard(int32_t type, Json::JsonDomNode* reply, bool addMessageRow) {
    BattleLeaderboardList* list = GetList(type);
    if (!list) return;
    // Checked before anything is changed, so a reply without rows leaves the previous page
    // standing.
    Json::JsonDomNode* rows = JsonUtil::GetArrayMember(reply, "leaderboardRecords");
    if (!rows) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriApp", 0, "battle leaderboard reply without its rows");
        return;
    }
    // Back to 50 and 5 first, so that a reply without these members does not inherit the values of
    // the page before.
    list->mTopRankings = BattleLeaderboardList::kDefaultTopRankings;
    list->mSurroundRange = BattleLeaderboardList::kDefaultSurroundRange;
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(reply, "topRankings"), INT32_MIN, INT32_MAX, list->mTopRankings, "topRankings");
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(reply, "surroundRange"), INT32_MIN, INT32_MAX, list->mSurroundRange, "surroundRange");
    // Destroys the old rows, so an entry pointer taken from this list must not be kept across a
    // reply.
    list->mEntries.clear();
    const int32_t count = JsonUtil::GetArraySize(rows);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* row = JsonUtil::GetArrayObject(rows, i);
        if (!row) continue;
        // Incomplete rows are kept: the rows' builder shows what they have.
        auto entry = std::make_unique<BattleLeaderboardEntry>();
        entry->Read(row);
        list->mEntries.push_back(std::move(entry));
    }
    // The extra row goes after the server's rows and carries just the message flag; its message
    // code stays -1.
    if (addMessageRow) {
        auto entry = std::make_unique<BattleLeaderboardEntry>();
        entry->SetHasMessage();
        list->mEntries.push_back(std::move(entry));
    }
    // Sent last, so that a screen which reads the list on this message finds the whole new page.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessageSend(type == kGlobal ? kMsgGlobalListReplaced : kMsgTierListReplaced);
    }
}

} // namespace Zazi::RivoriApp
