#pragma once
// The command layer on a fresh player record: the manager, the game-server factory and both
// game-server sweepers as the application starts them, each sweeper posting through a fake
// transport driven by a table of canned answers, and a configured game-server host.
#include "../profile/PlayerRecordFixture.h"
#include "server/AppEngineCommandFactory.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/BackendSettings.h"
#include "server/CheckFileVersionsOnlySweeper.h"
#include "server/CommandBase.h"
#include "server/CommandManager.h"
#include "support/FakeCommandHandler.h"
#include "support/RecordingHandler.h"

#include <memory>
#include <string>
#include <vector>

namespace ServerTesting {

using namespace Zazi::RivoriApp::NARC;
using TestSupport::FakeCommandHandler;

class ServerFixture : public PlayerRecordTesting::PlayerRecordFixture {
protected:
    static constexpr uint32_t kAnswerMessages[] = {788, 790, 791, 792};

    void SetUp() override {
        PlayerRecordFixture::SetUp();
        for (uint32_t id : kAnswerMessages) mServer->AddHandler(&mAnswers, id);
        BackendSettings::SetGameServerHost("backend.test/");
        StartLayer();
    }
    void TearDown() override {
        StopLayer();
        for (uint32_t id : kAnswerMessages) mServer->RemoveHandler(&mAnswers, id);
        AppEngineCommandSweeperImpl::SetSocialLogin(nullptr);
        BackendSettings::Reset();
        PlayerRecordFixture::TearDown();
    }
    // The start-up order of the application: manager, factory, the file-version sweeper, the
    // game-server sweeper (which queues the identity check), then the saved queue.
    void StartLayer() {
        CommandManager::GetInstance()->Init();
        AppEngineCommandFactory::GetInstance()->Init();
        CheckFileVersionsOnlySweeper::GetInstance()->Init();
        CheckFileVersionsOnlySweeper::GetInstance()->SetHandler(std::make_unique<FakeCommandHandler>(&mFiles));
        AppEngineCommandSweeper::GetInstance()->Init();
        AppEngineCommandSweeper::GetInstance()->SetHandler(std::make_unique<FakeCommandHandler>(&mGame));
        CommandManager::GetInstance()->LoadQueue();
    }
    // The application ends: the queue as the last step saved it is what remains.
    static void StopLayer() {
        AppEngineCommandSweeper::DestroyInstance();
        CheckFileVersionsOnlySweeper::DestroyInstance();
        AppEngineCommandFactory::DestroyInstance();
        CommandManager::DestroyInstance();
    }
    // The application ends and starts again: the store forgets everything but the files, and
    // the saved queue is read back from its file.
    void Restart() {
        StopLayer();
        AddContainer(u"NarcSave", u"{}");
        ASSERT_TRUE(Store()->Load(u"Coefficients/NarcSave.json"));
        StartLayer();
    }
    static CommandManager* Commands() { return CommandManager::GetInstance(); }
    static AppEngineCommandSweeper* Sweeper() { return AppEngineCommandSweeper::GetInstance(); }
    // One game-time step of 30 ms.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            mNowMs += 30;
            Commands()->Update(mNowMs, 30);
        }
    }
    void GiveToken(const char* token = "tok-1") { mProfile->SetStutsRub(token); }
    // A coins change of the player record, queued as the record queues it.
    static void QueueCoins(int64_t amount) {
        Zazi::RivoriApp::PlayerCommand coins(Zazi::RivoriApp::PlayerCommand::kUpdatePlayerBase);
        coins.AddDelta("Coins", amount);
        Commands()->AddCommand(coins);
    }
    // Posts one batch with the answer given and runs the step that receives it.
    void PostAnswered(const FakeCommandHandler::Answer& answer) {
        mGame.mAnswers.push_back(answer);
        Sweeper()->SweepNow();
        Step();
    }
    // A record change the server refused waits out its pause after the failure; the steps run
    // until its batch goes out (at most 40 minutes of game time), which takes the answer given.
    void PostAnsweredAfterItsPause(const FakeCommandHandler::Answer& answer) {
        mGame.mAnswers.push_back(answer);
        const size_t posts = mGame.mPosts.size();
        for (int i = 0; i < 80000 && mGame.mPosts.size() == posts; ++i) Step();
    }
    static FakeCommandHandler::Answer Ok(const std::string& body) { return FakeCommandHandler::Answer{200, body, 0, 0}; }
    // The types of the commands a posted body carries, in order.
    static std::vector<std::string> CommandsOf(const std::string& body) {
        std::vector<std::string> names;
        size_t at = 0;
        while ((at = body.find("\"cmd\":\"", at)) != std::string::npos) {
            at += 7;
            names.push_back(body.substr(at, body.find('"', at) - at));
        }
        return names;
    }
    static std::string HeaderValue(const FakeCommandHandler::Post& post, const std::string& name) {
        for (const std::string& line : post.mHeaders) {
            if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
        }
        return "<absent>";
    }
    int AnswerCount(uint32_t id) const {
        int count = 0;
        for (const auto& call : mAnswerLog) count += call.mId == id ? 1 : 0;
        return count;
    }
    std::vector<intptr_t> AnswerPayloads(uint32_t id) const {
        std::vector<intptr_t> payloads;
        for (const auto& call : mAnswerLog) {
            if (call.mId == id) payloads.push_back(reinterpret_cast<intptr_t>(call.mData));
        }
        return payloads;
    }
    int QueuedOfType(int32_t type) const {
        int count = 0;
        for (const CommandBase* command : Commands()->GetQueuedCommands()) count += command->GetTypeId() == type ? 1 : 0;
        return count;
    }

    FakeCommandHandler::Script mGame;
    FakeCommandHandler::Script mFiles;
    TestSupport::RecordingHandler::Log mAnswerLog;
    TestSupport::RecordingHandler mAnswers{'a', &mAnswerLog};
    int64_t mNowMs = 0;
};

} // namespace ServerTesting
