// A whole player profile from the backend taking the place of the stored one.
#include "profile/player/NetworkUserProfile.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "profile/store/SavedIdSet.h"
#include "runtime/HeaderText.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"

#include <cstring>
#include <vector>

namespace Zazi::RivoriApp {

namespace {

namespace ReplaceJson = GameFoundation::JsonUtil;
using Json::JsonDomArray;
using Json::JsonDomNode;
using Json::JsonDomObject;

// The lists whose entries the player owns by id: what is unlocked stays unlocked, a helper held
// stays held and a goal's record stays, whatever a record that lacks them says.
constexpr const char* kOwnedLists[] = {"Unlocks", "HelperInventory", "GoalData"};

// The marks of what was paid or claimed here (a tournament's prize, a global reward, an inbox
// gift): a record may bring marks another install made, but never takes one away, whatever it
// holds there, so that nothing is paid twice.
constexpr const char16_t* kPaidMarks[] = {u"PlayerData.TournamentPrizesPaid", u"PlayerData.GlobalRewardsClaimed", u"PlayerData.InboxGiftsClaimed"};
constexpr const char* kPaidMarkNames[] = {"TournamentPrizesPaid", "GlobalRewardsClaimed", "InboxGiftsClaimed"};

// A record's marks that are no text are no marks: taken out, so that the player's come back.
void RefuseBadMarks(JsonDomObject* record) {
    for (const char* name : kPaidMarkNames) {
        for (auto found = record->FindMember(name, std::strlen(name), 0); found != record->mMembers.end() && (!found->mNode || found->mNode->mKind != JsonDomNode::kKindString);
             found = record->FindMember(name, std::strlen(name), 0))
            record->mMembers.erase(found);
    }
}

bool IsOwnedList(const char* name, size_t length) {
    for (const char* list : kOwnedLists) {
        if (std::strlen(list) == length && std::memcmp(list, name, length) == 0) return true;
    }
    return false;
}

bool HoldsId(JsonDomArray* list, int64_t id) {
    for (JsonDomNode* element : list->mElements) {
        int64_t held = 0;
        if (ReplaceJson::GetInt64(ReplaceJson::GetMember(element, "Id"), held) && held == id) return true;
    }
    return false;
}

// Brings into the new record what the player holds here that it does not mention: a member it
// lacks keeps the player's value, a group both hold is kept member by member, and an owned
// list gains the player's entries of the ids it lacks. Whatever the record does state, it states.
void KeepWhatTheRecordLacks(JsonDomObject* record, JsonDomObject* held, int32_t depth) {
    // Deeper than any record goes: the rest is the new record's alone.
    if (depth > 8) return;
    for (const Json::JsonDomObjectValue& member : held->mMembers) {
        if (!member.mNode) continue;
        const auto found = record->FindMember(member.mName.data(), member.mName.size(), 1);
        if (found == record->mMembers.end() || !found->mNode) {
            try {
                record->mMembers.emplace_back(record->GetAllocator(), 0u);
            } catch (const std::bad_alloc&) {
                return;
            }
            record->mMembers.back() = member;
            if (!record->mMembers.back().mNode) record->mMembers.pop_back();
            continue;
        }
        JsonDomNode* mine = member.mNode;
        JsonDomNode* theirs = found->mNode;
        if (mine->mKind == JsonDomNode::kKindObject && theirs->mKind == JsonDomNode::kKindObject) {
            KeepWhatTheRecordLacks(theirs->AsJsonDomObject(), mine->AsJsonDomObject(), depth + 1);
        } else if (mine->mKind == JsonDomNode::kKindArray && theirs->mKind == JsonDomNode::kKindArray &&
                   IsOwnedList(member.mName.data(), member.mName.size())) {
            JsonDomArray* list = theirs->AsJsonDomArray();
            for (JsonDomNode* element : mine->AsJsonDomArray()->mElements) {
                int64_t id = 0;
                if (!ReplaceJson::GetInt64(ReplaceJson::GetMember(element, "Id"), id) || HoldsId(list, id)) continue;
                JsonDomNode* copy = element->Clone();
                if (!copy) continue;
                try {
                    list->mElements.push_back(copy);
                } catch (const std::bad_alloc&) {
                    JsonDomNode::DestroyNode(copy);
                    return;
                }
            }
        }
    }
}

// A record's player id that is empty or would break the header line is no id: it is taken out,
// so that the one the player holds is brought back with the rest of what the record lacks.
void RefuseBadIdentity(JsonDomObject* record) {
    for (auto found = record->FindMember("RivoriId", 8, 0); found != record->mMembers.end(); found = record->FindMember("RivoriId", 8, 0)) {
        kelvstl::string id;
        if (found->mNode && ReplaceJson::GetString(found->mNode, id) && !id.empty() && HeaderText::IsSafeIdentity(id)) return;
        ZAZI_TRACE(Trace::kTraceKindTrace, "NetworkUserProfile", 0, "the record's player id is no id; kept the one held");
        record->mMembers.erase(found);
    }
}

// The bonus board's claimed squares (a cleared bit) stay claimed while the board is the one the
// player holds: a record of the same board, or of none, cannot offer a claimed square again (a
// board another install reset early, say); one with a later reset time is a new board, taken as
// it stands.
void KeepClaimedSquares(JsonDomObject* record, JsonDomObject* held) {
    int64_t heldReset = 0;
    int32_t heldSquares = 0;
    int64_t reset = 0;
    if (!Json::OutsideAmount::ReadTime(ReplaceJson::GetMember(held, "NextBoardResetTime"), Json::OutsideAmount::Kind::kMilliseconds, heldReset, "held board reset") ||
        !Json::OutsideAmount::ReadGain(ReplaceJson::GetMember(held, "BonusSquares"), Json::OutsideAmount::Kind::kSquareMask, heldSquares, "held bonus squares"))
        return;
    // A reset time the rule refuses is no later board: the claimed squares stay claimed.
    if (Json::OutsideAmount::ReadTime(ReplaceJson::GetMember(record, "NextBoardResetTime"), Json::OutsideAmount::Kind::kMilliseconds, reset, "record board reset") &&
        reset > heldReset)
        return;
    JsonDomNode* squares = ReplaceJson::GetMember(record, "BonusSquares");
    if (!squares || squares->mKind != JsonDomNode::kKindInteger) return;
    // A record's mask the rule refuses offers nothing: the squares held claimed stay so.
    int32_t recordSquares = heldSquares;
    Json::OutsideAmount::ReadGain(squares, Json::OutsideAmount::Kind::kSquareMask, recordSquares, "record bonus squares");
    // A mask of 0 is a fresh board, every square open; squares claimed to the last one on the two
    // copies together are the board's "all claimed" mark, never 0, which would open them all.
    constexpr int64_t kFreshBoardMask = 0x7fffffff;
    constexpr int64_t kClaimedBoardMark = int64_t{1} << 30;
    const int64_t open = (recordSquares == 0 ? kFreshBoardMask : recordSquares) & (heldSquares == 0 ? kFreshBoardMask : heldSquares);
    static_cast<Json::JsonDomInteger*>(squares)->mValue = open == 0 ? kClaimedBoardMark : open;
}

// After a refused record the player goes on with the one held, whose level may have been reached
// without its unlocks (a level set apart from a game's end, or a record from before the unlocks
// were kept): each is held now, and the screens read the player again, as after a replaced one,
// rather than at the next start.
void KeepHeldRecord() {
    Profile::LevelingManager::GetInstance()->EnsureUnlocksForReachedLevels();
    SendGameMessage(NetworkUserProfile::kMessageRecordKept, nullptr);
}

} // namespace

bool NetworkUserProfile::ApplyProfileText(const char16_t* json) {
    // What the player holds now: a record never takes what it does not mention, and one that
    // does not read, or whose balances the amount rule refuses, takes nothing at all.
    std::vector<std::vector<int64_t>> marks;
    for (const char16_t* key : kPaidMarks) marks.push_back(SavedIdSet(key).Ids());
    JsonDomObject* before = Store()->GetRoot(u"PlayerData");
    JsonDomNode* held = before ? before->Clone() : nullptr;
    const kelvstl::string heldText = before ? Store()->NodeToText(before) : kelvstl::string();
    if (!Store()->ReplaceContainerFromText(u"PlayerData", json)) {
        JsonDomNode::DestroyNode(held);
        KeepHeldRecord();
        return false;
    }
    JsonDomObject* record = Store()->GetRoot(u"PlayerData");
    if (!record || !Json::OutsideAmount::RecordInRange(record, false, "player record from the server")) {
        if (!record) ZAZI_TRACE(Trace::kTraceKindTrace, "NetworkUserProfile", 0, "the player record from the server does not read; kept the one held");
        JsonDomNode::DestroyNode(held);
        if (before) {
            const int32_t units = Zazi::StdC::Utf8ToUtf16(nullptr, 0, heldText.c_str());
            kelvstl::string16 wide(static_cast<size_t>(units > 0 ? units : 0), u'\0');
            if (units > 0) Zazi::StdC::Utf8ToUtf16(wide.data(), units + 1, heldText.c_str());
            Store()->ReplaceContainerFromText(u"PlayerData", wide.c_str());
        }
        KeepHeldRecord();
        return false;
    }
    RefuseBadIdentity(record);
    RefuseBadMarks(record);
    if (held && held->mKind == JsonDomNode::kKindObject) {
        KeepWhatTheRecordLacks(record, held->AsJsonDomObject(), 0);
        KeepClaimedSquares(record, held->AsJsonDomObject());
    }
    JsonDomNode::DestroyNode(held);
    for (size_t i = 0; i < marks.size(); ++i) SavedIdSet(kPaidMarks[i]).AddAll(marks[i], SavedIdSet::kLatestKept);
    LoadHelperInventory();
    LoadGoalData();
    if (IPlayerPlatform* platform = PlayerRecordLinks::Get().mPlatform) {
        const kelvstl::string ventrixId = platform->GetVentrixId();
        if (!ventrixId.empty()) SetZaziMobileUserId(ventrixId.c_str());
    }
    UserProfile* user = UserProfile::GetInstance();
    // A token in the new record moves to the private file before it is handed on.
    const kelvstl::string token = GetStutsRub();
    user->SetLastKnownRivoriId(GetPlayerDataString(u"RivoriId"));
    user->SetLastKnownToken(token);
    user->EnsurePlayerDataDefaults();
    RefreshCounters();
    Save();

    bool clamp = true;
    Store()->TryGetBool(u"GameplayCoefficients.ClampEnergyMax", clamp);
    if (clamp) {
        const int32_t energy = Store()->GetGain(u"PlayerData.Energy", Zazi::Json::OutsideAmount::Kind::kEnergy);
        const int32_t energyMax = Store()->GetGain(u"PlayerData.EnergyMax", Zazi::Json::OutsideAmount::Kind::kEnergy);
        if (energy > energyMax) Store()->SetInt(u"PlayerData.Energy", energyMax);
    }
    PlayerWalletCounters::GetInstance()->Refresh();
    ApplyAgeSettings();
    MigrateFeatureUnlocks();
    // A record may state a level without the unlocks that level gives.
    Profile::LevelingManager::GetInstance()->EnsureUnlocksForReachedLevels();
    SendGameMessage(kMessageProfileReplaced, nullptr);
    return true;
}

bool NetworkUserProfile::ApplyProfileNode(Zazi::Json::JsonDomNode* node) {
    if (!node) return false;
    const kelvstl::string text = Store()->NodeToText(node);
    const int32_t units = Zazi::StdC::Utf8ToUtf16(nullptr, 0, text.c_str());
    if (units < 0) return false;
    kelvstl::string16 wide(static_cast<size_t>(units), u'\0');
    Zazi::StdC::Utf8ToUtf16(wide.data(), units + 1, text.c_str());
    const bool applied = ApplyProfileText(wide.c_str());
    if (applied) UpdateSignInTimes();
    return applied;
}

} // namespace Zazi::RivoriApp
