/*
 * Checks the shared message server from its creation to a repeated destroy, and the two ways a
 * message carries a number: behind a pointer, or packed into the pointer-sized payload itself. The
 * line-clear record is checked on its own, without a server.
 */
#include "game/core/EngineMessages.h"

#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

namespace {

namespace EngineMessaging = Zazi::RivoriCore::EngineMessaging;
using Zazi::RivoriCore::LineClearInfo;

TEST(EngineMessaging, ServerLifetime) {
    EXPECT_EQ(EngineMessaging::GetServer(), nullptr);
    EXPECT_FALSE(EngineMessaging::HasServer());
    EngineMessaging::Send(1000, nullptr); // nobody to tell: no effect

    ASSERT_TRUE(EngineMessaging::CreateServer());
    Zazi::Messaging::Server* server = EngineMessaging::GetServer();
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(EngineMessaging::CreateServer());
    EXPECT_EQ(EngineMessaging::GetServer(), server);

    TestSupport::RecordingHandler handler;
    server->AddHandler(&handler, Zazi::RivoriCore::kMsgStackHeight);
    // The payload word is the value itself, with nothing behind it to read, so the sender keeps no
    // variable alive for it.
    EngineMessaging::Send(Zazi::RivoriCore::kMsgStackHeight, Zazi::RivoriCore::MakePayloadWord(-1));
    EXPECT_EQ(handler.GetCallCount(), 1);

    EngineMessaging::DestroyServer();
    EXPECT_EQ(EngineMessaging::GetServer(), nullptr);
    EXPECT_FALSE(EngineMessaging::HasServer());
    // A second destroy finds no server and must have no effect.
    EngineMessaging::DestroyServer();
}

TEST(EngineMessages, PayloadReaders) {
    int32_t value = -5;
    const char* text = "piece";
    EXPECT_EQ(Zazi::RivoriCore::GetPayloadInt(&value), -5);
    // The same 32 bits read as unsigned: 2^32 - 5 is 0xFFFFFFFB.
    EXPECT_EQ(Zazi::RivoriCore::GetPayloadUInt(&value), 0xFFFFFFFBu);
    EXPECT_EQ(Zazi::RivoriCore::GetPayloadString(&text), text);
    EXPECT_EQ(Zazi::RivoriCore::GetPayloadInt(nullptr), 0);
    EXPECT_EQ(Zazi::RivoriCore::GetPayloadWordInt(Zazi::RivoriCore::MakePayloadWord(-1)), -1);
    EXPECT_EQ(Zazi::RivoriCore::GetPayloadWordInt(Zazi::RivoriCore::MakePayloadWord(39)), 39);
}

TEST(EngineMessages, LineClearInfoClearKeepsValidity) {
    LineClearInfo info;
    info.mValid = false;
    info.AddClearedRow(3);
    info.mLockX = 2.0f;
    info.mAllClear = true;
    EXPECT_EQ(info.GetClearedRow(0), 3);
    EXPECT_EQ(info.GetClearedRow(1), -1);
    info.Clear();
    EXPECT_EQ(info.GetClearedRowCount(), 0);
    EXPECT_FALSE(info.IsLockPointSet());
    EXPECT_FALSE(info.mAllClear);
    // Clear empties the record but leaves this flag alone, so code that wants it changed has to
    // set it separately.
    EXPECT_FALSE(info.mValid);
}

} // namespace
