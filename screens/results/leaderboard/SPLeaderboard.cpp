/*
 * Builds one weekly leaderboard in place from stored profile values, the coefficient tables and an
 * optional server answer. Load runs the whole chain: it fixes the seed and derived tables, adds
 * rows, sorts them, numbers them and attaches rewards. The previous week's board is then cut down
 * and finished, while the current one gains its special rows, row types and the starting position
 * for the climb. The steps share mEntries and depend on their order, since rewards and row types
 * read the ranks and the last step moves the player's row away from its rank. The remaining
 * methods look rows up or change a single row or position between two loads.
 */
#include "screens/results/leaderboard/SPLeaderboard.h"

#include <utility>

#include "data/json/JsonUtil.h"
#include "data/strings/StringManager.h"
#include "game/core/RivoriRand.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "server/BackendSettings.h"
#include "screens/results/leaderboard/SinglePlayerLeaderboardJsonHelper.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string>

namespace Zazi::RivoriApp {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

// Draws allowed per offline row before the pick stops drawing and takes the first unused
// characters in list order: a generator that keeps repeating itself cannot hold the load.
constexpr int32_t kDrawsPerOfflineRow = 1000;

NetworkUserProfile* LeaderboardProfile() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }

// Without a string manager the id itself is shown, so a row still has a name.
kelvstl::string LocalizedName(const kelvstl::string& id) {
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    return strings ? strings->GetString(id) : id;
}

// The player's server id as a number; INT64_MIN (no server row has it) when it is none.
int64_t LocalServerId() {
    const kelvstl::string text = LeaderboardProfile()->GetRivoriId();
    int64_t id = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text has to be a number: "12a" parses as 12 but stops before the end, so it counts
    // as no id.
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return INT64_MIN;
    return id;
}

} // namespace

// The board owns its coefficients object for its whole life. The tables and rows stay empty until
// the first Load.
SPLeaderboard::SPLeaderboard(int32_t kind) : mKind(kind), mCoefficients(new SinglePlayerLeaderboardJsonHelper()) {}

SPLeaderboard::~SPLeaderboard() { delete mCoefficients; }

void SPLeaderboard::Load(Json::JsonDomNode* response) {
    mEntries.clear();
    kelvstl::string type = SinglePlayerLeaderboardJsonHelper::kDefaultType;
    if (response) {
        JsonUtil::GetString(JsonUtil::GetMember(response, mKind == kPreviousLeaderboard ? "previousLeaderboardType" : "currentLeaderboardType"),
                            type);
    }
    // Has to come before the rows are added: AddOfflineCharacters reads the character order and
    // score challenges that are built here.
    LoadCoefficients(type);
    SetTitle(type);
    AddPlayerEntry();
    AddOfflineCharacters();
    // Signed out, an answer still chooses the leaderboard type above, but its rows are left out.
    if (response && SinglePlayerLeaderboardManager::IsSocialLoggedIn()) AddServerEntries(response);
    SortEntries();
    int32_t rank = 0;
    for (const EntryPtr& entry : mEntries) {
        // Ranks run from 1 without gaps, and equal scores get different ranks: 500, 300 and 300
        // become 1, 2 and 3. Special rows are inserted later, so they never take a number.
        if (entry->IsRankable()) entry->mRank = ++rank;
    }
    // Needs the ranks just given, because the previous board's rewards are looked up by rank.
    AssignRewards();
    if (mKind == kPreviousLeaderboard) {
        TrimPreviousLeaderboard();
        return;
    }
    InsertNextPlayerToBeat();
    if (LeaderboardProfile()->IsUnlocked(NetworkUserProfile::kUnlockSocialLoginReward)) {
        InsertInviteFriendsRow();
    } else {
        InsertFacebookLoginRow();
    }
    AssignRowTypes();
    // Stays last because it breaks the match between position and rank. InsertNextPlayerToBeat
    // takes the row directly above the player, which would be a different one once the player's
    // row has moved down.
    ShowPlayerAtPreviousRank();
}

void SPLeaderboard::LoadCoefficients(const kelvstl::string& type) {
    mCoefficients->Load(type, mKind == kCurrentLeaderboard);
    if (mKind == kCurrentLeaderboard) {
        mSeed = UserProfile::GetInstance()->GetSPLeaderboardSeed();
        // A negative stored seed means there is none yet for this week. The previous week's seed
        // is used as stored, since a new one would change a board already played.
        if (mSeed < 0) mSeed = SinglePlayerLeaderboardManager::GetInstance()->GenerateSeed();
    } else {
        mSeed = UserProfile::GetInstance()->GetSPLeaderboardPreviousSeed();
    }
    // The character pick and the score challenges both read mSeed, so it has to be set by now. The
    // two reward tables don't depend on it.
    PickOfflineCharacters();
    BuildScoreChallenges();
    BuildRewards(mCoefficients->mBaseRankUpRewards, mCoefficients->mRankUpRewardMultiplier, mRankUpRewards);
    BuildRewards(mCoefficients->mBaseResetRewards, mCoefficients->mResetRewardMultiplier, mResetRewards);
}

void SPLeaderboard::SetTitle(const kelvstl::string& type) {
    if (mKind == kPreviousLeaderboard) {
        mTitle = kPreviousTitle;
        return;
    }
    mTitle = kCurrentTitle;
    // The fixed title set above is the fallback for a section that has no title of its own.
    JsonUtil::GetString(JsonUtil::GetMember(SinglePlayerLeaderboardJsonHelper::FindSection(type), "LeaderboardTitle"), mTitle);
}

void SPLeaderboard::PickOfflineCharacters() {
    mOfflineCharacterOrder.clear();
    // Indices are kept in 8 bits, so only the first 256 characters can be drawn; with fewer than
    // ten configured, each of them appears once.
    const uint32_t available = static_cast<uint32_t>(std::min(mCoefficients->GetOfflineCharacterCount(), 256));
    const size_t wanted = std::min<size_t>(kOfflineRows, available);
    // Also keeps the modulo below from dividing by zero when no characters are configured.
    if (wanted == 0) return;
    // Seeded afresh on each load, so one seed gives the same characters in the same order. Only
    // the low 32 bits of the seed count. An extra draw or a changed draw order would alter the
    // boards of seeds already stored.
    RivoriCore::RivoriRand random(static_cast<uint32_t>(mSeed));
    auto held = [this](uint8_t index) {
        return std::find(mOfflineCharacterOrder.begin(), mOfflineCharacterOrder.end(), index) != mOfflineCharacterOrder.end();
    };
    for (int32_t draws = 0; mOfflineCharacterOrder.size() < wanted && draws < kDrawsPerOfflineRow * kOfflineRows; ++draws) {
        // With 40 characters available, a draw of 83 gives index 3. An index already held is
        // dropped and costs one draw of the limit.
        const uint8_t index = static_cast<uint8_t>(random.Next() % available);
        if (!held(index)) mOfflineCharacterOrder.push_back(index);
    }
    for (uint32_t index = 0; mOfflineCharacterOrder.size() < wanted && index < available; ++index) {
        if (!held(static_cast<uint8_t>(index))) mOfflineCharacterOrder.push_back(static_cast<uint8_t>(index));
    }
}

float SPLeaderboard::GetScoreVariation() const {
    // Uses a generator of its own, so the result doesn't depend on how many draws
    // PickOfflineCharacters needed. The first draw's low bit gives the sign and the second the
    // size: an odd draw followed by 25 gives +2.5.
    RivoriCore::RivoriRand random(static_cast<uint32_t>(mSeed));
    const float sign = (random.Next() & 1u) != 0 ? 1.0f : -1.0f;
    return sign * static_cast<float>(random.Range(10, 50)) / 10.0f;
}

void SPLeaderboard::BuildScoreChallenges() {
    mScoreChallenges.clear();
    // The variation is a percentage shared by all the challenges. With a base of 2000, a variation
    // of 2.5 and a multiplier of 1.5, the result is (2000 + 50) * 1.5 = 3075.
    const float variation = GetScoreVariation();
    for (int32_t base : mCoefficients->mBaseScoreChallenges) {
        const float b = static_cast<float>(base);
        // The product is checked before it becomes a count: a challenge no score can hold is no
        // challenge (0), not an out-of-range conversion.
        const double challenge = static_cast<double>(mCoefficients->mScoreChallengeMultiplier) * (b + variation * b / 100.0f);
        double checked = 0.0;
        // A refused value is stored as 0 rather than skipped, because AddOfflineCharacters matches
        // challenges to characters by position.
        mScoreChallenges.push_back(Json::OutsideAmount::Fraction(challenge, Json::OutsideAmount::Kind::kScore, checked, "a leaderboard score challenge")
                                       ? static_cast<int32_t>(checked)
                                       : 0);
    }
}

void SPLeaderboard::BuildRewards(const kelvstl::vector<int32_t>& base, float multiplier, kelvstl::vector<int32_t>& out) const {
    out.clear();
    const bool loggedIn = SinglePlayerLeaderboardManager::IsSocialLoggedIn();
    // The friend count raises rewards only while signed in; otherwise the factor is 1.
    const float social = loggedIn ? mCoefficients->GetFacebookMultiplier(LeaderboardProfile()->GetFriendCountForServer()) : 1.0f;
    // The factors come from the downloaded table: one the amount rule refuses (negative, not
    // finite, beyond its ceiling) gives no reward, and so does a product the rule refuses.
    double checked = 0.0;
    const bool factors = Json::OutsideAmount::Fraction(multiplier, Json::OutsideAmount::Kind::kMultiplier, checked, "leaderboard reward multiplier") &&
                         (!loggedIn || Json::OutsideAmount::Fraction(social, Json::OutsideAmount::Kind::kMultiplier, checked, "leaderboard social multiplier"));
    for (int32_t value : base) {
        const float reward = static_cast<float>(value) * multiplier;
        // A base of 100 with a multiplier of 1.5 and a social factor of 2 gives 300 signed in and
        // 150 signed out.
        const float total = loggedIn ? reward * social : reward;
        double coins = 0.0;
        int32_t granted = 0;
        if (factors && Json::OutsideAmount::Fraction(total, Json::OutsideAmount::Kind::kCoins, coins, "leaderboard reward"))
            Json::OutsideAmount::Gain(static_cast<int64_t>(coins), Json::OutsideAmount::Kind::kCoins, granted, "leaderboard reward");
        // Refused rewards are stored as 0 so that later ones keep their place; AssignRewards finds
        // them by position.
        out.push_back(granted);
    }
}

void SPLeaderboard::AddPlayerEntry() {
    auto entry = std::make_shared<SinglePlayerLeaderboardEntry>();
    entry->mBoardKind = mKind;
    // This mark is what FindPlayerEntry searches for, and every lookup of the player's row rests
    // on it.
    entry->mIsLocalPlayer = true;
    entry->mIsCompetitor = true;
    entry->mPrimaryValue = GetScore();
    NetworkUserProfile* profile = LeaderboardProfile();
    entry->mDisplayName = profile->GetAvatarName();
    // An icon id of 0 means none chosen yet, which shows the first icon.
    const int32_t icon = profile->GetPlayerDataAvatarIconId();
    // On this row mPlayerId holds an icon id, not a server id, so it can't be used to match the
    // player with server rows.
    entry->mPlayerId = icon == 0 ? 1 : icon;
    // The social-network name and id join the row once a session can sign in.
    entry->mEntryKind = SinglePlayerLeaderboardManager::IsSocialLoggedIn() ? kEntryPlayer : kEntryOfflineCharacter;
    mEntries.push_back(std::move(entry));
}

void SPLeaderboard::AddOfflineCharacters() {
    // Position i selects both the character and its score, so the first score challenge belongs to
    // the first character drawn.
    for (size_t i = 0; i < mOfflineCharacterOrder.size(); ++i) {
        const OfflineLeaderboardCharacter character = mCoefficients->GetOfflineCharacter(mOfflineCharacterOrder[i]);
        auto entry = std::make_shared<SinglePlayerLeaderboardEntry>();
        entry->mBoardKind = mKind;
        entry->mIsCompetitor = true;
        entry->mEntryKind = kEntryOfflineCharacter;
        entry->mDisplayName = LocalizedName(character.name);
        entry->mPlayerId = character.characterId;
        entry->mTauntText = character.unlockTaunt;
        entry->mImageName = character.imageName;
        // A base score list shorter than the rows leaves the rest at 0.
        entry->mPrimaryValue = i < mScoreChallenges.size() ? mScoreChallenges[i] : 0;
        entry->mFinisherId = character.finisherId;
        for (uint32_t slot = 0; slot < SinglePlayerLeaderboardEntry::kPowerUpSlots; ++slot) entry->SetPowerUpId(character.powerupIds[slot], slot);
        mEntries.push_back(std::move(entry));
    }
}

void SPLeaderboard::AddServerEntries(Json::JsonDomNode* response) {
    Json::JsonDomNode* entries = JsonUtil::GetArrayMember(response, "entries");
    const int32_t count = JsonUtil::GetArraySize(entries);
    const int64_t self = LocalServerId();
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomObject* element = JsonUtil::GetArrayObject(entries, i);
        if (!element) continue;
        int64_t playerId = 0;
        // Player ids are only compared: any 64-bit id is one.
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(element, "playerId"), INT64_MIN, INT64_MAX, playerId, "playerId");
        // The player's row was already built from the local profile; adding the server's copy
        // would list the player twice.
        if (playerId == self) continue;
        auto entry = std::make_shared<SinglePlayerLeaderboardEntry>();
        entry->mBoardKind = mKind;
        entry->ReadFromJson(element);
        // The previous board ranks by the secondary value. Copying it over lets sorting, rewards
        // and row types read the same field on both boards.
        if (mKind == kPreviousLeaderboard) entry->mPrimaryValue = entry->mSecondaryValue;
        mEntries.push_back(std::move(entry));
    }
}

// Highest score first. Equal scores keep the order the rows were added in (the player, the
// offline characters in their seeded order, the server's rows in its order), so the same data
// gives the same ranks and rewards every time; the player thus leads every tie.
void SPLeaderboard::SortEntries() {
    std::stable_sort(mEntries.begin(), mEntries.end(),
                     [](const EntryPtr& a, const EntryPtr& b) { return a->mPrimaryValue > b->mPrimaryValue; });
    // Among the rows without a score the player's own comes first.
    for (size_t i = static_cast<size_t>(GetPlayerIndex()); i > 0 && i < mEntries.size() && mEntries[i - 1]->mPrimaryValue < 1; --i) {
        std::swap(mEntries[i - 1], mEntries[i]);
    }
}

void SPLeaderboard::AssignRewards() {
    if (mKind == kPreviousLeaderboard) {
        for (const EntryPtr& entry : mEntries) {
            if (!entry->IsRankable() || entry->mPrimaryValue <= 0) continue;
            // Rank 1 takes the first reward, and the player's own row can earn one too. Ranks past
            // the end of the table get nothing assigned.
            if (entry->mRank >= 1 && static_cast<size_t>(entry->mRank) <= mResetRewards.size()) entry->mCoinReward = mResetRewards[entry->mRank - 1];
        }
        return;
    }
    size_t passed = 0;
    for (const EntryPtr& entry : mEntries) {
        // The player's row is left out of the count, so rewards don't shift as the player climbs.
        // With rewards 500, 400 and 300 and the player second, the rows ranked 1 and 3 get 500 and
        // 400.
        if (!entry->IsRankable() || entry->mPrimaryValue <= 0 || entry->mIsLocalPlayer) continue;
        if (passed < mRankUpRewards.size()) {
            // The table is used up first, and the default starts only at the eleventh counted row.
            // With a table of eight, the ninth and tenth rows get nothing assigned here.
            entry->mCoinReward = mRankUpRewards[passed];
        } else if (passed >= static_cast<size_t>(kOfflineRows)) {
            entry->mCoinReward = mCoefficients->mDefaultRankUpReward;
        }
        ++passed;
    }
}

// Keeps the top ranks plus the player's row wherever it stands: a player ranked 14 makes an
// eleventh row. Ranks are not renumbered.
void SPLeaderboard::TrimPreviousLeaderboard() {
    EntryList kept;
    for (const EntryPtr& entry : mEntries) {
        if (entry->mIsLocalPlayer) {
            entry->mRowType = CurrentUserCoinReward;
        } else if (entry->mRank >= 1 && entry->mRank <= kPreviousBoardRanks) {
            entry->mRowType = PlayerCoinReward;
        } else {
            continue;
        }
        kept.push_back(entry);
    }
    mEntries.swap(kept);
}

// Rank, score and player marks stay at the entry's defaults; callers set only what their row
// shows.
SPLeaderboard::EntryPtr SPLeaderboard::MakeSpecialRow(int32_t rowType) const {
    auto entry = std::make_shared<SinglePlayerLeaderboardEntry>();
    entry->mEntryKind = kEntrySpecial;
    entry->mBoardKind = mKind;
    entry->mRowType = rowType;
    return entry;
}

void SPLeaderboard::InsertNextPlayerToBeat() {
    const int32_t index = GetPlayerIndex();
    if (index <= 0 || GetPlayerRank() == 1) return;
    // A reference into mEntries, which the inserts below invalidate, so everything needed from
    // this row has to be done before them.
    const EntryPtr& above = mEntries[static_cast<size_t>(index - 1)];
    above->mIsNextPlayerToBeat = true;
    // Taunts and combos are what the game's servers send: a copy with no game server set has
    // neither for the board's characters, so no bubble or combo row stands under them there.
    if (above->mEntryKind == kEntryOfflineCharacter && !NARC::BackendSettings::IsEndPointKnown()) return;
    if (above->mEntryKind == kEntryPlayer) {
        LeaderboardProfile()->RequestGameData(kelvstl::string(std::to_string(above->mPlayerId).c_str()), "social", "", false);
    }
    mEntries.insert(mEntries.begin() + index, MakeSpecialRow(NextPlayerToBeatCombos));
    // Inserted at the same index as the combo row, which pushes that one down. With the player at
    // index 3, the taunt lands at 3, the combos at 4 and the player at 5.
    mEntries.insert(mEntries.begin() + index, MakeSpecialRow(NextPlayerToBeatTaunt));
}

void SPLeaderboard::InsertFacebookLoginRow() {
    EntryPtr row = MakeSpecialRow(FacebookLoginReward);
    // What the sign-in pays: the coefficient read whole and held to the amount rule.
    int32_t coins = 0;
    JsonSettingsStore::GetInstance()->ReadGain(u"GameplayCoefficients.NumberOfCoinsForFacebookLogin", Json::OutsideAmount::Kind::kCoins, coins);
    row->mCoinReward = coins;
    mEntries.insert(mEntries.begin(), std::move(row));
}

// At the top, where the social-login row would stand.
void SPLeaderboard::InsertInviteFriendsRow() { mEntries.insert(mEntries.begin(), MakeSpecialRow(FacebookInviteFriends)); }

// Decides what each row shows by comparing its rank with the player's rank and the stored claimed
// rank. With 8 claimed and the player now at 5, ranks 6 to 8 are claimable, 9 and below are
// Defeated, and 1 to 4 show their coins as still to be won.
void SPLeaderboard::AssignRowTypes() {
    const int32_t playerRank = GetPlayerRank();
    const int32_t claimed = UserProfile::GetInstance()->GetSPLeaderboardMaxRankClaimed();
    int32_t claimable = 0;
    for (const EntryPtr& entry : mEntries) {
        entry->mRewardClaimable = false;
        const int32_t rank = entry->mRank;
        const int32_t score = entry->mPrimaryValue;
        if (entry->IsRankable() && rank == playerRank) {
            entry->mRowType = score < 1 ? CurrentUserYetToPlay : CurrentUser;
            continue;
        }
        // Rows without a score can't be claimed. Only those of kind kEntryPlayer get a type here;
        // the others, special rows among them, keep theirs.
        if (score < 1) {
            if (entry->mEntryKind == kEntryPlayer) {
                entry->mRowType = FacebookRemind;
                entry->mPokeText = kPokeText;
            }
            continue;
        }
        bool isClaimable = false;
        if (claimed >= 1 && rank > claimed) {
            // If the player has slipped to 5 after claiming 3, rank 4 becomes a plain Player row
            // without a second reward, and ranks from 6 on are Defeated.
            entry->mRowType = rank > playerRank ? Defeated : Player;
        } else if (claimed >= 1 && rank == claimed) {
            if (claimed <= playerRank) entry->mRowType = Player;
            else isClaimable = true;
        } else if (rank <= playerRank) {
            entry->mRowType = PlayerCoinReward;
        } else {
            // Reached by rows below the player that have not been claimed. With no claimed rank
            // stored, that means every scored row below the player.
            isClaimable = true;
        }
        if (isClaimable) {
            entry->mRewardClaimable = true;
            entry->mRowType = PlayerCoinReward;
            ++claimable;
        }
    }
    // Replaces the manager's count with this load's total; ClaimRowReward then lowers it one by
    // one.
    SinglePlayerLeaderboardManager::GetInstance()->SetClaimableRewardCount(claimable);
}

void SPLeaderboard::ShowPlayerAtPreviousRank() {
    const int32_t playerRank = GetPlayerRank();
    if (playerRank < 0) return;
    SinglePlayerLeaderboardManager* manager = SinglePlayerLeaderboardManager::GetInstance();
    // A larger number is a lower place, so max picks the lower of the two starting points. It also
    // lets the claimed rank win when GetRankForScore finds nothing and returns -1.
    const int32_t previous = std::max(UserProfile::GetInstance()->GetSPLeaderboardMaxRankClaimed(), GetRankForScore(manager->GetPreviousScore()));
    if (playerRank >= previous) return;
    for (size_t i = 0; i + 1 < mEntries.size(); ++i) {
        EntryPtr& upper = mEntries[i];
        EntryPtr& lower = mEntries[i + 1];
        // Moves the player's row down one place per step until the next row's rank is beyond the
        // previous one. Going from rank 6 to 3, the ranked rows then stand as 1, 2, 4, 5, 6, 3.
        // The ranks themselves don't change.
        if (lower->IsRankable() && upper->mIsLocalPlayer && lower->mRank <= previous) {
            std::swap(upper, lower);
        } else if (upper->mRank >= previous) {
            break;
        }
    }
}

SPLeaderboard::EntryPtr SPLeaderboard::GetEntry(int32_t index) const {
    if (index < 0 || index >= GetEntryCount()) return nullptr;
    // The caller shares ownership, so a row it holds outlives a later Load, though it is then no
    // longer part of the board.
    return mEntries[static_cast<size_t>(index)];
}

// The iterator holds only until rows are next inserted, removed or rebuilt.
SPLeaderboard::EntryList::const_iterator SPLeaderboard::FindPlayerEntry() const {
    return std::find_if(mEntries.begin(), mEntries.end(), [](const EntryPtr& entry) { return entry->mIsLocalPlayer; });
}

SPLeaderboard::EntryPtr SPLeaderboard::GetPlayerEntry() const {
    auto found = FindPlayerEntry();
    return found == mEntries.end() ? nullptr : *found;
}

int32_t SPLeaderboard::GetPlayerIndex() const {
    auto found = FindPlayerEntry();
    return found == mEntries.end() ? -1 : static_cast<int32_t>(found - mEntries.begin());
}

int32_t SPLeaderboard::GetPlayerRank() const {
    auto found = FindPlayerEntry();
    return found == mEntries.end() ? -1 : (*found)->mRank;
}

SPLeaderboard::EntryPtr SPLeaderboard::GetEntryByRank(int32_t rank) const {
    for (const EntryPtr& entry : mEntries) {
        if (entry->mRank == rank) return entry;
    }
    return nullptr;
}

SPLeaderboard::EntryPtr SPLeaderboard::GetEntryAbovePlayer() const {
    const int32_t playerRank = GetPlayerRank();
    if (playerRank < 0) return nullptr;
    // Searches by rank, not position, so it finds the right row even while the player's row is
    // shown lower down.
    return GetEntryByRank(playerRank - 1);
}

int32_t SPLeaderboard::GetScore() const {
    UserProfile* profile = UserProfile::GetInstance();
    return mKind == kCurrentLeaderboard ? profile->GetSPLeaderboardScore() : profile->GetSPLeaderboardPreviousScore();
}

int32_t SPLeaderboard::CountFriendsWithScore() const {
    int32_t count = 0;
    // Signed in, the player's own row is of kind kEntryPlayer too, so it has to be excluded
    // explicitly.
    for (const EntryPtr& entry : mEntries) count += entry->mEntryKind == kEntryPlayer && entry->mPrimaryValue > 0 && !entry->mIsLocalPlayer ? 1 : 0;
    return count;
}

int32_t SPLeaderboard::CountRankedEntries() const {
    int32_t count = 0;
    for (const EntryPtr& entry : mEntries) count += entry->IsRankable() ? 1 : 0;
    return count;
}

// Finds the place a score held, as the largest rank among competitors scoring at least that much.
// With the player now at 600, others at 500, 300 and 200, and an old score of 300, it returns 2:
// the player's present row and the 500 are counted. It relies on rows being ordered by falling
// score, and returns -1 when no row qualifies.
int32_t SPLeaderboard::GetRankForScore(int32_t score) const {
    // Until a rank has been claimed the threshold is 0, so all scored rows count and the player
    // starts from below them.
    const int32_t threshold = UserProfile::GetInstance()->GetSPLeaderboardMaxRankClaimed() >= 1 ? score : 0;
    int32_t result = -1;
    for (const EntryPtr& entry : mEntries) {
        const int32_t value = entry->mPrimaryValue;
        if (value < threshold || !entry->mIsCompetitor) continue;
        if (value < 1) {
            // Without a score, only the player's own row still counts. SortEntries puts it first
            // among such rows, so the search can stop here.
            if (entry->mIsLocalPlayer) result = std::max(result, entry->mRank);
            break;
        }
        if (value == threshold && !entry->mIsLocalPlayer) {
            // Another row with exactly this score ranked behind the player, who leads ties, so it
            // isn't counted.
            if (result < entry->mRank) break;
            continue;
        }
        result = std::max(result, entry->mRank);
    }
    return result;
}

kelvstl::vector<RewardItem> SPLeaderboard::GetMysteryBoxRewards(const kelvstl::string& name) const {
    return mCoefficients->GetMysteryBoxRewards(name);
}

// Updates only the row and the manager's count; no coins are paid here. Read mCoinReward before
// calling, since it is zeroed, and call once per claimable row, as each call lowers the count.
void SPLeaderboard::ClaimRowReward(SinglePlayerLeaderboardEntry* row) {
    if (!row) return;
    row->mRowType = Defeated;
    row->mCoinReward = 0;
    row->mRewardClaimable = false;
    SinglePlayerLeaderboardManager::GetInstance()->SetClaimableRewardCount(SinglePlayerLeaderboardManager::GetInstance()->GetClaimableRewardCount() - 1);
}

void SPLeaderboard::SwapEntries(int32_t first, int32_t second) {
    const int32_t count = GetEntryCount();
    if (first < 0 || second < 0 || first >= count || second >= count) return;
    // Only positions change: GetPlayerIndex follows the swap while GetPlayerRank stays the same.
    std::swap(mEntries[static_cast<size_t>(first)], mEntries[static_cast<size_t>(second)]);
}

} // namespace Zazi::RivoriApp
