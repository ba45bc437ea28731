#pragma once
// A board view test with the shipped game data, a built engine whose session is the player
// profile's, both message servers, and the board kit over a recording driver with the
// generator's pivot quads. What the views send on either server is logged.
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "game/core/EngineMessages.h"
#include "profile/player/UserProfile.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "support/BoardMeshFixture.h"
#include "support/BuiltEngineFixture.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace TestSupport {

// Messages a view sent, with the first int of the payload (0 without one).
struct SentMessage {
    uint32_t mId;
    int32_t mValue;
    bool operator==(const SentMessage& other) const { return mId == other.mId && mValue == other.mValue; }
};

class SentMessageLog : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void* data) override {
        mSent.push_back(SentMessage{id, data ? *static_cast<const int32_t*>(data) : 0});
        return false;
    }
    std::vector<SentMessage> Take() { return std::exchange(mSent, {}); }
    size_t Count(uint32_t id) const {
        size_t count = 0;
        for (const SentMessage& message : mSent) count += message.mId == id;
        return count;
    }

private:
    std::vector<SentMessage> mSent;
};

class GameSceneViewFixture : public BuiltEngineFixture {
protected:
    void SetUp() override {
        BuiltEngineFixture::SetUp();
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        Zazi::RivoriApp::RuntimeFeatureSet::DestroyInstance();
        Zazi::RivoriApp::DeviceInfo::SetDisplaySize(640, 1136);
        Zazi::RivoriApp::Layout::SetMatrixColumns(10);
        Zazi::RivoriApp::UserProfile::GetInstance()->SetGameSession(&mSession);
        ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
    }

    // One 30 ms step of game time for everything registered with it.
    void TickGameTime(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            mNowMs += Zazi::GameFoundation::GameTimeSystem::kTickMs;
            Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNowMs, Zazi::GameFoundation::GameTimeSystem::kTickMs);
        }
    }

    void TearDown() override {
        if (auto* server = Zazi::GameFoundation::GameMessaging::GetServer()) server->RemoveHandlerFromAll(&mGameSent);
        if (auto* server = Zazi::RivoriCore::EngineMessaging::GetServer()) server->RemoveHandlerFromAll(&mEngineSent);
        Zazi::RivoriApp::UserProfile::GetInstance()->SetGameSession(nullptr);
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        BuiltEngineFixture::TearDown();
        Zazi::RivoriApp::RuntimeFeatureSet::DestroyInstance();
        Zazi::RivoriApp::DeviceInfo::SetDisplaySize(0, 0);
    }

    // Logs these ids as the views send them.
    void ListenEngine(std::initializer_list<uint32_t> ids) {
        for (uint32_t id : ids) Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(&mEngineSent, id, false, 0);
    }
    void ListenGame(std::initializer_list<uint32_t> ids) {
        for (uint32_t id : ids)
            Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mGameSent, id, false, 0);
    }
    static void SendEngine(uint32_t id, int32_t value) { Zazi::RivoriCore::EngineMessaging::Send(id, &value); }
    static void SendGame(uint32_t id, void* data = nullptr) {
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(id, data);
    }

    BoardMeshScope mBoard;
    int64_t mNowMs = 0;
    SentMessageLog mEngineSent;
    SentMessageLog mGameSent;
};

} // namespace TestSupport
