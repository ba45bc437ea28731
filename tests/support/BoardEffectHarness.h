#pragma once
// The effect harness of the board animation views: the kit over a recording driver (no display),
// a game's engine with its message server, the game server, game time driven by hand in 30 ms
// ticks, and a log of every message the views send on either server with the tick it came in.
#include "board/Layout.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/fervo/FervoEngine.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"
#include "support/BoardMeshFixture.h"
#include "support/BuiltEngineFixture.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

// Every message of the listed ids, on the engine or the game server, with the first two payload
// words when the id carries them.
class EffectMessageLog : public Zazi::Messaging::IHandler {
public:
    struct Entry {
        bool mGame;
        uint32_t mId;
        int32_t mTick;
        int32_t mWords[2];
        std::string mText;
    };

    bool HandleMessage(unsigned int id, void* data) override {
        Entry entry{mCurrentGame, id, *mTick, {0, 0}, {}};
        if (data && mWordIds.count(id)) std::memcpy(entry.mWords, data, mWordIds.at(id) * sizeof(int32_t));
        if (data && mTextIds.count(id)) entry.mText = static_cast<const char*>(data);
        mEntries.push_back(entry);
        return false;
    }

    std::vector<Entry> Of(uint32_t id) const {
        std::vector<Entry> found;
        for (const Entry& e : mEntries)
            if (e.mId == id) found.push_back(e);
        return found;
    }
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const Entry& e : mEntries) ids.push_back(e.mId);
        return ids;
    }

    std::vector<Entry> mEntries;
    std::map<uint32_t, size_t> mWordIds;
    std::map<uint32_t, bool> mTextIds;
    const int32_t* mTick = nullptr;
    bool mCurrentGame = false;
};

// One log per server, so that an entry knows which server it came on.
class BoardEffectHarness : public BuiltEngineFixture {
protected:
    void SetUp() override {
        BuiltEngineFixture::SetUp();
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(nullptr));
        ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
        // A tick runs once more than 30 ms have accrued: a millisecond banked now makes every
        // Tick below exactly one game tick.
        Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(0, 1);
        mKit = std::make_unique<BoardMeshScope>();
        mKit->PrepareScreen(0);
        Zazi::RivoriApp::Layout::SetMatrixColumns(10);
        mEngineLog.mTick = mGameLog.mTick = &mTick;
        mGameLog.mCurrentGame = true;
        Build();
    }
    void TearDown() override {
        Stop();
        mKit.reset();
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        BuiltEngineFixture::TearDown();
    }

    // Records these ids from here on: engine ids with their payload word counts, game ids.
    void Watch(std::initializer_list<std::pair<uint32_t, size_t>> engineIds, std::initializer_list<uint32_t> gameIds,
               std::initializer_list<uint32_t> textIds = {}) {
        Zazi::Messaging::Server* engine = Zazi::RivoriCore::EngineMessaging::GetServer();
        for (const auto& [id, words] : engineIds) {
            engine->AddHandler(&mEngineLog, id, false, -100);
            mEngineLog.mWordIds[id] = words;
        }
        Zazi::Messaging::Server* game = Zazi::GameFoundation::GameMessaging::GetServer();
        for (uint32_t id : gameIds) game->AddHandler(&mGameLog, id, false, -100);
        for (uint32_t id : textIds) mGameLog.mTextIds[id] = true;
    }
    void Stop() {
        if (auto* engine = Zazi::RivoriCore::EngineMessaging::GetServer()) engine->RemoveHandlerFromAll(&mEngineLog);
        if (auto* game = Zazi::GameFoundation::GameMessaging::GetServer()) game->RemoveHandlerFromAll(&mGameLog);
    }

    // One game tick of 30 ms.
    void Tick(int32_t ticks = 1) {
        for (int32_t i = 0; i < ticks; ++i) {
            ++mTick;
            mNowMs += 30;
            Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNowMs, 30);
        }
    }
    // Ticks until the id has been sent (or the bound of ticks has passed); the tick it came in, or -1.
    int32_t TickUntil(uint32_t id, int32_t boundTicks) {
        for (int32_t i = 0; i < boundTicks; ++i) {
            Tick();
            if (!mEngineLog.Of(id).empty()) return mEngineLog.Of(id).front().mTick;
        }
        return -1;
    }

    Zazi::RivoriCore::Mino* PutMino(int32_t column, int32_t row, int32_t colour) {
        Zazi::RivoriCore::GroupMatrix* matrix = mEngine->GetMatrix();
        Zazi::RivoriCore::Mino* mino = matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, row);
        if (mino) mino->mColour = colour;
        return mino;
    }
    void FillRow(int32_t row) {
        for (int32_t column = 0; column < 10; ++column) PutMino(column, row, column % 7);
    }
    void Pause(bool paused) {
        mEngine->SetPlayMode(paused ? Zazi::RivoriCore::kPlayModeFinishing : Zazi::RivoriCore::kPlayModePlaying);
    }
    static void SendEngine(uint32_t id, void* data = nullptr) { Zazi::RivoriCore::EngineMessaging::Send(id, data); }

    std::unique_ptr<BoardMeshScope> mKit;
    EffectMessageLog mEngineLog;
    EffectMessageLog mGameLog;
    int32_t mTick = 0;
    int64_t mNowMs = 0;
};

} // namespace TestSupport
