/*
 * Copies a battle into an updateBattle command for the game server and hands the server's answer
 * to the battle in play. QueueBattleUpdate registers the listener before it queues the command, so
 * that an answer finds a handler. The listener holds no battle of its own and looks at
 * ActiveBattle only when an answer comes.
 */
#include "screens/battles/BattleUpdates.h"

#include "screens/battles/Battle.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/CommandManager.h"
#include "runtime/GameMessaging.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"
#include "server/UpdateBattleCommand.h"

namespace Zazi::RivoriApp {

namespace {

class BattleAnswerListener : public Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void* data) override {
        // The id is tested before the cast below, which is unchecked and relies on this message
        // carrying a JSON node. With no battle in play the answer is dropped.
        if (id == NARC::UpdateBattleCommand::kMessageUpdated && ActiveBattle && data) {
            ActiveBattle->ApplyConfirmedResult(static_cast<Json::JsonDomNode*>(data));
        }
        return true;
    }
};

// Lives for the process, as the game server's registration does.
BattleAnswerListener sBattleAnswerListener;

} // namespace

void ListenForBattleAnswers() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    // Each queued update passes through here, so the check keeps the one listener from being added
    // again. With no message server yet, the next update tries once more.
    if (server && !server->IsHandlerRegistered(&sBattleAnswerListener, NARC::UpdateBattleCommand::kMessageUpdated)) {
        server->AddHandler(&sBattleAnswerListener, NARC::UpdateBattleCommand::kMessageUpdated);
    }
}

void QueueBattleUpdate(const Battle& battle, int32_t updateType) {
    if (!NARC::CommandManager::HasInstance()) return;
    ListenForBattleAnswers();
    auto* command = new NARC::UpdateBattleCommand();
    command->mUpdateType = updateType;
    command->mBattle.mBattleId = battle.mBattleId;
    command->mBattle.mFriend = battle.mFriend;
    command->mBattle.mRematch = battle.mRematch;
    // Pairs each side of the command with its record, so that one loop fills both and a field
    // added there reaches both sides.
    const struct {
        NARC::BattleUpdateSide* mSide;
        const BattleRecord* mRecord;
    } sides[] = {{&command->mBattle.mMine, &battle.mMyBattleRecord}, {&command->mBattle.mOpponent, &battle.mOppBattleRecord}};
    for (const auto& side : sides) {
        side.mSide->mRivoriId = side.mRecord->mRivoriId;
        side.mSide->mScore = side.mRecord->mScore;
        side.mSide->mTrophies = side.mRecord->mTrophies;
        side.mSide->mGameData = side.mRecord->mGameData;
        side.mSide->mBattleResult = side.mRecord->mBattleResult;
        side.mSide->mTauntId = side.mRecord->mTauntId;
        side.mSide->mBot = side.mRecord->mBot;
        side.mSide->mDisplayName = side.mRecord->mUserName;
    }
    NARC::CommandManager::GetInstance()->AddCommand(static_cast<NARC::CommandBase*>(command));
    // A server that named its next allowed communication keeps its pace.
    if (!NARC::AppEngineCommandSweeper::HasInstance() || NARC::AppEngineCommandSweeper::GetInstance()->UsesDefaultInterval()) {
        NARC::CommandManager::GetInstance()->SweepNow();
    }
}

} // namespace Zazi::RivoriApp
