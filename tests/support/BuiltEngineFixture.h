#pragma once
// A test with the shipped game data, the engine message server and a game's engine built for
// a session the test can set up first.
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/play/FervoEngineBuilder.h"
#include "game/fervo/FervoGameSession.h"
#include "support/GameDataScope.h"

#include <gtest/gtest.h>

#include <memory>

namespace TestSupport {

class BuiltEngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(Zazi::RivoriCore::EngineMessaging::CreateServer());
        mSession.SetGameMode(0);
    }

    void TearDown() override {
        mEngine.reset();
        Zazi::RivoriCore::EngineMessaging::DestroyServer();
    }

    // A new engine for the session as it stands; the previous one goes first.
    Zazi::VududaDezor::FervoEngine& Build() {
        mEngine.reset();
        Zazi::VududaDezor::FervoEngineBuilder builder;
        mEngine.reset(builder.Build(&mSession));
        return *mEngine;
    }

    GameDataScope mData;
    Zazi::VududaDezor::FervoGameSession mSession;
    std::unique_ptr<Zazi::VududaDezor::FervoEngine> mEngine;
};

} // namespace TestSupport
