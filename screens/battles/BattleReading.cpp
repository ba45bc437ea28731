// Reading battles from the game server's replies: the two sides of a battle as each source
// sends them, the reward lists, and the server's confirmation of a result.
#include "screens/battles/Battle.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/OutsideText.h"
#include "profile/player/UserProfile.h"
#include "runtime/TextConvert.h"
#include "services/social/IFacebookImp.h"
#include "services/social/SocialNetworkWrapper.h"

#include <cstring>
#include <strings.h>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
using Json::JsonDomNode;

// Five minutes and thirty seconds, taken off the play and result deadlines of a current battle so
// that the client treats them as over before the server's own time.
constexpr int64_t kPlayTimeoutMarginMs = 300000;
constexpr int64_t kResultTimeoutMarginMs = 30000;

// The index of the match is the enum value, so each name table must keep the order of its enum:
// "draw" matches the third result name and gives 2. A prefix such as "WI" matches nothing.
int32_t ParseBattleName(const char* const* names, int32_t count, const char* text) {
    if (!text) return -1;
    const size_t length = std::strlen(text);
    for (int32_t i = 0; i < count; ++i) {
        if (length == std::strlen(names[i]) && strcasecmp(text, names[i]) == 0) return i;
    }
    return -1;
}

void ReadText(JsonDomNode* node, const char* key, kelvstl::string& out) { JsonUtil::GetString(JsonUtil::GetMember(node, key), out); }
void ReadInt(JsonDomNode* node, const char* key, int32_t& out) { Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(node, key), INT32_MIN, INT32_MAX, out, "BattleReading"); }
// A moment kept whole: where it is used it is held to its range (a deadline's margin).
void ReadInt64(JsonDomNode* node, const char* key, int64_t& out) { Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(node, key), INT64_MIN, INT64_MAX, out, key); }
void ReadBool(JsonDomNode* node, const char* key, bool& out) { JsonUtil::GetBool(JsonUtil::GetMember(node, key), out); }

// An enumeration written as text: -1 when absent or unknown.
int32_t ReadEnumText(JsonDomNode* node, const char* key, int32_t (*parse)(const char*)) {
    kelvstl::string text;
    if (!JsonUtil::GetString(JsonUtil::GetMember(node, key), text)) return -1;
    return parse(text.c_str());
}

JsonDomNode* ObjectMember(JsonDomNode* node, const char* key) { return JsonUtil::AsObject(JsonUtil::GetMember(node, key)); }

// Appends without clearing; ReadRewards empties the lists before it comes here.
void ReadRewardList(JsonDomNode* rewards, const char* result, BattleRewardList& list) {
    JsonDomNode* items = JsonUtil::GetArrayMember(ObjectMember(rewards, result), "items");
    const int32_t count = JsonUtil::GetArraySize(items);
    for (int32_t i = 0; i < count; ++i) {
        BattleRewardItem item;
        item.Read(JsonUtil::GetArrayElement(items, i));
        list.push_back(item);
    }
}

// A deadline as the screens count it: the margin taken off, never below 0.
int64_t LowerDeadline(int64_t value, int64_t margin) {
    // Zero stays zero. With the margin 300000, a deadline of 1000000 becomes 700000, and one of
    // 200000 becomes 0 instead of going negative.
    if (value == 0) return 0;
    return value < margin ? 0 : value - margin;
}

bool SocialSessionSignedIn() { return SocialNetworkWrapper::HasInstance() && SocialNetworkWrapper::GetInstance()->IsLoggedIn(); }

// The friend of the signed-in player's list with that id: its id and name; false for none.
bool FindSocialFriend(const kelvstl::string& id, kelvstl::string& foundId, kelvstl::string& foundName) {
    // An empty id is never looked up, so a side without a social id is no friend. On false both
    // outputs keep what they held.
    if (id.empty() || !SocialNetworkWrapper::HasInstance()) return false;
    FacebookFriendRecord record;
    SocialNetworkWrapper::GetInstance()->FindFriendById(record, id.c_str());
    if (!record.id) return false;
    foundId = record.id;
    // A friend without a name still counts as found; the null is replaced because a string cannot
    // be built from it.
    foundName = record.name ? record.name : "";
    return true;
}

// Uses the session without checking that it exists, so call it only after SocialSessionSignedIn
// has answered true.
kelvstl::string SocialUserName() {
    const kelvstl::string16 wide = SocialNetworkWrapper::GetInstance()->GetUserName();
    char text[256] = {};
    Zazi::StdC::Utf16ToUtf8(text, static_cast<int32_t>(sizeof(text)), wide.c_str(), static_cast<int32_t>(wide.size()));
    return kelvstl::string(text);
}

} // namespace

int32_t ParseBattleAction(const char* text) {
    // In the order of BattleAction, as the position becomes the value.
    static const char* const kNames[] = {"PLAY", "TAUNT", "RESULT", "REMATCH"};
    return ParseBattleName(kNames, 4, text);
}

int32_t ParseBattleResult(const char* text) {
    // In the order of BattleResult; the last two are the timeouts, 3 and 4.
    static const char* const kNames[] = {"WIN", "LOSS", "DRAW", "TIMEDOUT", "OPP_TIMEDOUT"};
    return ParseBattleName(kNames, 5, text);
}

int32_t ParseBattleRewardType(const char* text) {
    // In the order of BattleRewardType; the types pick the amount rule in BattleRewardItem::Read.
    static const char* const kNames[] = {"COINS", "TROPHIES", "XP", "ENERGY"};
    return ParseBattleName(kNames, 4, text);
}

void BattleRewardItem::Read(JsonDomNode* element) {
    // The type comes first because it decides which rule the amount goes through.
    mType = ReadEnumText(element, "type", &ParseBattleRewardType);
    // Read in 64 bits so that the rules see the number as sent: 4294967301 cut to 32 bits would
    // look like an ordinary reward of 5.
    int64_t wide = 0;
    if (!Json::OutsideAmount::ReadField(JsonUtil::GetMember(element, "value"), INT64_MIN, INT64_MAX, wide, "battle reward")) return;
    // Cleared once a value was read, so that a refused amount does not leave an earlier one
    // behind.
    mValue = 0;
    // Coins and energy are granted: they pass the rule, and one it refuses is kept as nothing.
    // Trophies and experience are only counted and shown (a loss may cost trophies), but never
    // cut to their low bits either.
    if (mType == kBattleRewardCoins) {
        mRefused = !Json::OutsideAmount::Gain(wide, Json::OutsideAmount::Kind::kCoins, mValue, "battle reward");
    } else if (mType == kBattleRewardEnergy) {
        mRefused = !Json::OutsideAmount::Gain(wide, Json::OutsideAmount::Kind::kEnergy, mValue, "battle reward");
    } else {
        Json::OutsideAmount::Field(wide, INT32_MIN, INT32_MAX, mValue, "battle reward");
    }
}

// Replaces all three lists, even with empty ones when the object lacks a result, so tables from
// two sources never mix.
void BattleRecord::ReadRewards(JsonDomNode* rewards) {
    mWinRewards.clear();
    mLossRewards.clear();
    mDrawRewards.clear();
    ReadRewardList(rewards, "win", mWinRewards);
    ReadRewardList(rewards, "loss", mLossRewards);
    ReadRewardList(rewards, "draw", mDrawRewards);
}

void BattleRecord::FillFromLocalPlayer() {
    // Without a profile a fresh side keeps its empty player id, which makes the reader that called
    // this return false.
    if (!UserProfile::HasInstance()) return;
    NetworkUserProfile* profile = UserProfile::GetInstance()->GetNetworkUserProfile();
    mRivoriId = profile->GetRivoriId();
    mAvatarName = profile->GetAvatarName();
    // No picture chosen yet (0) is the first picture, as the profile editor and the menus show it.
    const int32_t picture = profile->GetPlayerDataAvatarIconId();
    mAvatarIconId = picture == 0 ? 1 : picture;
    mTier = profile->GetTierKey();
    // The profile counts levels from 0 and the battle shows them from 1, so index 4 is level 5.
    mLevel = profile->GetLevelIndex() + 1;
    // Signed out, both social fields stay as they were. On a fresh side that is empty, so
    // GetDisplayName falls back to the avatar name and a friend battle does not read.
    if (SocialSessionSignedIn()) {
        mFacebookId = profile->GetPlayerDataString(u"FacebookId");
        mUserName = SocialUserName();
    }
}

void BattleRecord::ReadIdentity(JsonDomNode* side) {
    ReadText(side, "rivoriId", mRivoriId);
    ReadText(side, "userName", mUserName);
    ReadText(side, "facebookId", mFacebookId);
    ReadText(side, "avatarName", mAvatarName);
    // The names stand in a row: a name of any length is held to what a row shows, or its label
    // would be too long to draw and show nothing.
    mUserName = OutsideText::Bounded(mUserName, OutsideText::kNameCharacters, "battle user name");
    mAvatarName = OutsideText::Bounded(mAvatarName, OutsideText::kNameCharacters, "battle avatar name");
    ReadInt(side, "avatarIconId", mAvatarIconId);
    ReadInt(side, "level", mLevel);
}

// Identity and tier depend on whose side it is; everything from the score on is read from the
// reply for both sides.
bool BattleRecord::Read(JsonDomNode* side, bool local) {
    if (local) {
        FillFromLocalPlayer();
    } else {
        ReadIdentity(side);
        ReadBool(side, "bot", mBot);
        ReadBool(side, "maxBattlesReached", mMaxBattlesReached);
        ReadText(side, "tier", mTier);
    }
    ReadInt(side, "score", mScore);
    ReadInt(side, "tauntId", mTauntId);
    ReadInt(side, "totalBattles", mTotalBattles);
    ReadInt(side, "wins", mWins);
    ReadInt(side, "trophies", mTrophies);
    ReadText(side, "gameData", mGameData);
    ReadBool(side, "canTaunt", mCanTaunt);
    ReadInt64(side, "lastTauntSentTime", mLastTauntSentTime);
    // Both enumerations are assigned directly, so an absent or unknown text resets them to -1,
    // whatever was there before.
    mBattleAction = ReadEnumText(side, "battleAction", &ParseBattleAction);
    mBattleResult = ReadEnumText(side, "battleResult", &ParseBattleResult);
    ReadInt(side, "pbTrophies", mPbTrophies);
    // Without a "rewards" object the lists are not cleared.
    if (JsonDomNode* rewards = ObjectMember(side, "rewards")) ReadRewards(rewards);
    return !mRivoriId.empty();
}

// One element describes both sides: its rewards go to the local side, its identity, score and game
// to the opponent.
bool BattleRecord::ReadOffered(JsonDomNode* element, bool local, JsonDomNode* root) {
    if (local) {
        if (JsonDomNode* rewards = ObjectMember(element, "rewards")) ReadRewards(rewards);
        FillFromLocalPlayer();
        if (root) ReadInt(root, "myTrophies", mTrophies);
        mBattleAction = kBattleActionPlay;
    } else {
        ReadIdentity(element);
        ReadInt(element, "score", mScore);
        ReadInt(element, "wins", mWins);
        ReadText(element, "gameData", mGameData);
        ReadInt(element, "trophies", mTrophies);
        ReadBool(element, "bot", mBot);
        ReadText(element, "tier", mTier);
        ReadInt(element, "pbTrophies", mPbTrophies);
    }
    // The field starts at -1, so a local side read without a root fails here. Zero trophies are
    // valid.
    return !mRivoriId.empty() && mTrophies != -1;
}

// The local side needs a signed-in session, since its social id is filled only then.
bool BattleRecord::ReadFriend(JsonDomNode* element, bool local, JsonDomNode* root) {
    if (local) {
        FillFromLocalPlayer();
        mBattleAction = kBattleActionPlay;
    } else {
        kelvstl::string socialId;
        ReadText(element, "facebookId", socialId);
        kelvstl::string friendId;
        kelvstl::string friendName;
        // For an unknown friend nothing is stored, so the ids of a fresh side stay empty and the
        // last line answers false.
        if (FindSocialFriend(socialId, friendId, friendName)) {
            ReadText(element, "rivoriId", mRivoriId);
            mFacebookId = friendId;
            // The social name goes into the avatar name and the user name stays empty, which makes
            // GetDisplayName show this one.
            mAvatarName = friendName;
            ReadBool(element, "maxBattlesReached", mMaxBattlesReached);
            ReadText(element, "tier", mTier);
        }
    }
    // Both sides of a friend battle take the same reward tables from the root.
    if (JsonDomNode* rewards = root ? ObjectMember(root, "fbRewards") : nullptr) ReadRewards(rewards);
    return !mRivoriId.empty() && !mFacebookId.empty();
}

// Looks the friend up anew on each call, so the answer follows the session; the id and name found
// are discarded.
bool BattleRecord::IsSocialFriend() const {
    kelvstl::string id;
    kelvstl::string name;
    return FindSocialFriend(mFacebookId, id, name);
}

kelvstl::string BattleRecord::GetDisplayName() const {
    return !mFacebookId.empty() && !mUserName.empty() ? mUserName : mAvatarName;
}

// Expects a freshly made battle, because members absent from the reply can leave earlier values in
// place. False means the battle should be dropped, though it may be partly filled by then.
bool Battle::Read(JsonDomNode* node, int32_t source, JsonDomNode* root) {
    mSource = source;
    switch (source) {
    case kBattleSourceCurrent:
    case kBattleSourceHistory: {
        JsonDomNode* mine = ObjectMember(node, "myBattleRecord");
        JsonDomNode* theirs = ObjectMember(node, "oppBattleRecord");
        // Both sides must be objects before either is read.
        if (!mine || !theirs) return false;
        const bool local = mMyBattleRecord.Read(mine, true);
        // The call stands before the && so that the opponent is read even when the local side
        // failed.
        const bool sides = mOppBattleRecord.Read(theirs, false) && local;
        ReadText(node, "battleId", mBattleId);
        ReadBool(node, "friend", mFriend);
        ReadBool(node, "rematch", mRematch);
        if (source == kBattleSourceCurrent) {
            ReadInt64(node, "playTimeout", mPlayTimeout);
            ReadInt64(node, "resultTimeout", mResultTimeout);
            // Applied once, right after reading; running it again on the same value would take the
            // margin off twice.
            mPlayTimeout = LowerDeadline(mPlayTimeout, kPlayTimeoutMarginMs);
            mResultTimeout = LowerDeadline(mResultTimeout, kResultTimeoutMarginMs);
        } else {
            ReadInt64(node, "hisExpTime", mHisExpTime);
            // Skipped when the server already marked the battle as a friend's, so its own reward
            // tables stay and the flag is not overwritten by the local friend list.
            if (root && !mFriend) ApplyFriendRewards(root);
        }
        return sides;
    }
    case kBattleSourceOffered: {
        const bool local = mMyBattleRecord.ReadOffered(node, true, root);
        const bool sides = mOppBattleRecord.ReadOffered(node, false, root) && local;
        // Comes after both sides are read, as it needs the opponent's social id and replaces the
        // rewards the local side took from the element.
        if (root && !mFriend) ApplyFriendRewards(root);
        return sides;
    }
    case kBattleSourceFriend: {
        const bool local = mMyBattleRecord.ReadFriend(node, true, root);
        const bool sides = mOppBattleRecord.ReadFriend(node, false, root) && local;
        // Set without asking the friend list again; ReadFriend already refused an opponent who is
        // not in it.
        mFriend = true;
        return sides;
    }
    default:
        // Any other source reads nothing but still answers true, with just the source stored.
        return true;
    }
}

void Battle::ApplyFriendRewards(JsonDomNode* root) {
    // Overwrites the flag either way, so callers test for an already set flag before they call.
    mFriend = mOppBattleRecord.IsSocialFriend();
    if (!mFriend) return;
    if (JsonDomNode* rewards = ObjectMember(root, "fbRewards")) {
        // Both sides get the same table, so a reward looked up on either gives the same amount.
        mMyBattleRecord.ReadRewards(rewards);
        mOppBattleRecord.ReadRewards(rewards);
    }
}

// Everything that can refuse the answer is checked before the first write, which is what keeps the
// battle unchanged on false.
bool Battle::ApplyConfirmedResult(JsonDomNode* answer) {
    if (!JsonUtil::AsObject(answer)) return false;
    kelvstl::string id;
    ReadText(answer, "battleId", id);
    // The ids are compared only when both are present; an answer without an id, or a battle that
    // has none yet, goes on.
    if (!id.empty() && !mBattleId.empty() && id != mBattleId) return false;
    JsonDomNode* mine = ObjectMember(answer, "myBattleRecord");
    const int32_t result = ReadEnumText(mine, "battleResult", &ParseBattleResult);
    // An absent or unknown result text parses to -1 and ends here, so the client's own reading of
    // the result stays.
    if (result < 0) return false;
    mMyBattleRecord.mBattleResult = result;
    JsonDomNode* theirs = ObjectMember(answer, "oppBattleRecord");
    const int32_t theirResult = ReadEnumText(theirs, "battleResult", &ParseBattleResult);
    // The opponent's result is optional: when it is missing or unknown, the one already held is
    // kept and the answer still counts.
    if (theirResult >= 0) mOppBattleRecord.mBattleResult = theirResult;
    ReadInt(theirs, "score", mOppBattleRecord.mScore);
    // The opponent's recorded game comes with a result the server decided on it (a rematch's),
    // so that the end screen shows what the opponent played.
    if (theirs && JsonUtil::HasMember(theirs, "gameData")) ReadText(theirs, "gameData", mOppBattleRecord.mGameData);
    ReadInt(mine, "trophies", mMyBattleRecord.mTrophies);
    // Replaces the local reward lists before the battle is marked confirmed, so that coins taken
    // afterwards come from the server's table.
    if (JsonDomNode* rewards = ObjectMember(mine, "rewards")) mMyBattleRecord.ReadRewards(rewards);
    mResultConfirmed = true;
    return true;
}

} // namespace Zazi::RivoriApp
