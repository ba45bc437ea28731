#pragma once
// The command layer with the inbox as the application starts it: the game-server layer of
// ServerFixture, then the inbox factory, the inbox manager and the inbox sweeper posting through
// a fake transport, with an inbox host configured.
#include "ServerFixture.h"
#include "server/GetMessagesCommand.h"
#include "server/InboxCommandFactory.h"
#include "server/InboxCommandSweeper.h"
#include "server/InboxManager.h"
#include "support/FakeInboxHandler.h"

#include <string>

namespace ServerTesting {

using Zazi::RivoriApp::InboxManager;
using Zazi::RivoriApp::InboxMessageVm;

class InboxFixture : public ServerFixture {
protected:
    static constexpr uint32_t kInboxMessages[] = {118, 173, 174, 824, 826, 827, 828, 829, 830};

    void SetUp() override {
        ServerFixture::SetUp();
        for (uint32_t id : kInboxMessages) mServer->AddHandler(&mInboxMessages, id);
        BackendSettings::SetInboxHost("mail.test/");
        // A player the game server knows: the inbox's requests name it.
        mProfile->SetRivoriId("r-7", 0);
        GiveToken();
        StartInbox();
    }
    void TearDown() override {
        StopInbox();
        for (uint32_t id : kInboxMessages) mServer->RemoveHandler(&mInboxMessages, id);
        ServerFixture::TearDown();
    }
    void StartInbox() {
        InboxCommandFactory::GetInstance()->Init();
        InboxManager::GetInstance()->Init();
        InboxCommandSweeper::GetInstance()->Init();
        InboxCommandSweeper::GetInstance()->SetHandler(std::make_unique<TestSupport::FakeInboxHandler>(&mInbox));
    }
    static void StopInbox() {
        InboxCommandSweeper::DestroyInstance();
        InboxManager::DestroyInstance();
        InboxCommandFactory::DestroyInstance();
    }
    static InboxCommandSweeper* Inbox() { return InboxCommandSweeper::GetInstance(); }
    static InboxManager* Manager() { return InboxManager::GetInstance(); }
    std::vector<intptr_t> InboxPayloads(uint32_t id) const {
        std::vector<intptr_t> payloads;
        for (const auto& call : mInboxLog) {
            if (call.mId == id) payloads.push_back(reinterpret_cast<intptr_t>(call.mData));
        }
        return payloads;
    }
    static int InboxInFlight() {
        int count = 0;
        for (const CommandBase* command : Commands()->GetInFlightCommands()) count += command->GetTypeId() >= 30000 ? 1 : 0;
        return count;
    }
    // A getMessages answer listing the messages (JSON objects).
    static std::string MessagesAnswer(const std::string& messages) {
        return R"({"result":"SUCCESS","commands":[{"cmd":"getMessages","obj":{"contents":{"messages":[)" + messages +
               R"(]}},"result":"SUCCESS"}]})";
    }
    // Posts the queued inbox commands now and hands the answer over at the next steps.
    void PostInbox(const FakeCommandHandler::Answer& answer) {
        mInbox.mAnswers.push_back(answer);
        Inbox()->SweepNow();
        Step(3);
    }

    FakeCommandHandler::Script mInbox;
    TestSupport::RecordingHandler::Log mInboxLog;
    TestSupport::RecordingHandler mInboxMessages{'i', &mInboxLog};
};

} // namespace ServerTesting
