/*
 * Holds the settings of a game and moves them to and from the "GameSession" group inside the save
 * slot of the current control style. Load and Save find that slot through GetSaveNode and leave
 * the fields to Unserialize and Serialize. The session owns its custom rules and its strategies,
 * and CreateStrategies relies on the state and the playback source or record target having been
 * set beforehand.
 */
#include "game/core/GameSession.h"

#include "data/savegame/SGEntry.h"
#include "data/savegame/SGManager.h"
#include "game/core/CustomRules.h"
#include "game/core/PlaybackStrategy.h"
#include "game/core/RecordStrategy.h"

namespace Zazi::RivoriCore {

namespace {

using SGSystem::SGField;
using SGSystem::SGFieldGroup;

SGFieldGroup* SavedGamesGroup() {
    SGSystem::SGManager* manager = SGSystem::SGManager::GetInstance();
    SGFieldGroup* root = manager != nullptr ? manager->GetRoot() : nullptr;
    return root != nullptr ? root->FindGroup(u"SavedGames") : nullptr;
}

void WriteInt(SGFieldGroup* group, const char16_t* name, int32_t value) {
    if (SGField* field = group->FindField(name)) field->SetInt(value);
}

// A missing field leaves the value as it was, so the session keeps its present setting.
void ReadInt(SGFieldGroup* group, const char16_t* name, int32_t& value) {
    if (SGField* field = group->FindField(name)) value = field->GetInt();
}

} // namespace

GameSession::GameSession() = default;

GameSession::~GameSession() {
    // Runs before the member logs are destroyed, so the strategies go first.
    delete mPlaybackStrategy;
    delete mRecordStrategy;
    DeleteCustomRules();
}

// The control style picks the slot, so it must be set before loading. The loaded data may change
// it, and later calls then use the other slot.
void GameSession::Load() {
    SGFieldGroup* node = GetSaveNode();
    if (node != nullptr) Unserialize(node->FindGroup(u"GameSession"));
}

void GameSession::Save() {
    SGFieldGroup* node = GetSaveNode();
    if (node != nullptr) Serialize(node->FindGroup(u"GameSession"));
}

void GameSession::ClearSavedGames() {
    SGFieldGroup* saved = SavedGamesGroup();
    if (saved == nullptr) return;
    // Both control styles are cleared, whichever is in use.
    for (const char16_t* name : {u"Marathon", u"MarathonOneTouch"}) {
        if (SGFieldGroup* slot = saved->FindGroup(name)) slot->SetValid(false);
    }
}

void GameSession::SetGameMode(int32_t mode) {
    mPreviousGameMode = mGameMode;
    mGameMode = mode;
}

void GameSession::EndGameMode() {
    // Without this check a second call would overwrite the remembered mode with -1.
    if (mGameMode == -1) return;
    mPreviousGameMode = mGameMode;
    mGameMode = -1;
}

bool GameSession::HasSavedGame() {
    SGFieldGroup* node = GetSaveNode();
    return node != nullptr && node->IsValid();
}

SGFieldGroup* GameSession::GetSaveNode() {
    SGFieldGroup* saved = SavedGamesGroup();
    if (saved == nullptr) return nullptr;
    return saved->FindGroup(mUsingOneInput ? u"MarathonOneTouch" : u"Marathon");
}

void GameSession::SetCustomRules(CustomRules* rules) {
    // Setting the held rules again must not delete them and keep a dangling pointer.
    if (rules == mCustomRules) return;
    DeleteCustomRules();
    mCustomRules = rules;
}

void GameSession::DeleteCustomRules() {
    delete mCustomRules;
    mCustomRules = nullptr;
}

void GameSession::Unserialize(SGFieldGroup* group) {
    // A group that is missing or not valid changes nothing.
    if (group == nullptr || !group->IsValid()) return;
    ReadInt(group, u"PlayerCount", mPlayerCount);
    ReadInt(group, u"GravityType", mGravityType);
    ReadInt(group, u"State", mState);
    ReadInt(group, u"StartingLevel", mStartingLevel);
    if (SGField* field = group->FindField(u"IsUsingOneInput")) mUsingOneInput = field->GetBool();
}

void GameSession::Serialize(SGFieldGroup* group) {
    if (group == nullptr) return;
    WriteInt(group, u"PlayerCount", mPlayerCount);
    WriteInt(group, u"GravityType", mGravityType);
    WriteInt(group, u"State", mState);
    WriteInt(group, u"StartingLevel", mStartingLevel);
    if (SGField* field = group->FindField(u"IsUsingOneInput")) field->SetBool(mUsingOneInput);
    // Set after the fields are written, since Unserialize ignores a group until it is valid.
    group->SetValid(true);
}

void GameSession::CreateStrategies(RivoriEngine*) {
    // Both go whatever the new state is, so a live game ends up with neither.
    delete mPlaybackStrategy;
    mPlaybackStrategy = nullptr;
    delete mRecordStrategy;
    mRecordStrategy = nullptr;
    // The session knows no file path: a blob strategy made here has none and stores or loads
    // nothing.
    if (mState == kStateRecord) {
        mRecordStrategy = CreateRecordStrategy(mRecordTarget, nullptr);
        // Empties the log so that a new recording does not continue an earlier one.
        mRecordLog.Reset();
    } else if (mState == kStatePlayback) {
        mPlaybackStrategy = CreatePlaybackStrategy(mPlaybackSource, nullptr);
    }
}

} // namespace Zazi::RivoriCore
