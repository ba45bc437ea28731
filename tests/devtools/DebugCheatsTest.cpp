// The game's developer cheats: the registry's table, and what switching each one sends.
#include "devtools/DebugCheats.h"

#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/BackendAccess.h"
#include "services/social/RivoriSPManager.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using Zazi::GameFoundation::Cheat;
using Zazi::GameFoundation::CheatContainer;

// Every piece-cheat message as (id, state byte), in the order sent.
class CheatMessageLog : public Zazi::Messaging::IHandler {
public:
    // Reads the payload as one byte without a null check, so this handler must be hooked only to
    // messages that carry a state byte; SetUp hooks it to the three piece-cheat ids and no others.
    bool HandleMessage(unsigned int id, void* data) override {
        // The byte is widened to int, so the expected pairs can be written and printed as plain
        // numbers.
        mSent.emplace_back(id, *static_cast<uint8_t*>(data));
        return true;
    }
    std::vector<std::pair<unsigned int, int>> mSent;
};

class DebugCheatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The result is kept because TearDown may destroy the server only if this call created it;
        // one that already existed is left in place.
        mCreatedServer = Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
        for (unsigned int id : {kMsgQuadrelFilterCheat, kMsgAllClearTripleCheat, kMsgSlowDownQuadrelCheat})
            Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mLog, id);
    }
    void TearDown() override {
        // The log is unhooked while the server still exists. mLog is a member of the fixture, so a
        // server that outlives the test must not keep a pointer to it.
        for (unsigned int id : {kMsgQuadrelFilterCheat, kMsgAllClearTripleCheat, kMsgSlowDownQuadrelCheat})
            Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandler(&mLog, id);
        if (CheatContainer::HasInstance()) CheatContainer::DestroyInstance();
        if (RivoriSPManager::HasInstance()) RivoriSPManager::DestroyInstance();
        // Server reachability is static state that the connection test changes; without the reset
        // it would carry over into the next test.
        Zazi::RivoriApp::BackendAccess::Reset();
        if (mCreatedServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
    }
    // Gives null for an id that is not in the container, as the table test checks with id 2. The
    // other tests use the result unchecked, so they must register the cheat first.
    static Cheat* Find(int32_t id) { return CheatContainer::GetInstance()->Find(id); }

    CheatMessageLog mLog;
    bool mCreatedServer = false;
};

TEST_F(DebugCheatsTest, TheRegistryHoldsTheTableInOrderWithItsClassesCodesAndFlags) {
    RegisterDebugCheats();
    struct Row {
        int32_t mId;
        int32_t mFlag;
        // A reference is enough here, since type_info objects live until the program ends.
        const std::type_info& mClass;
    };
    const Row rows[] = {
        {1000, 1, typeid(SlowDownQuadrelCheat)}, {1001, 1, typeid(QuadrelFilterCheat)},
        {1002, 0, typeid(AllClearTripleCheat)},  {3001, 0, typeid(Cheat)},
        {3000, 0, typeid(Cheat)},                {1003, 1, typeid(Cheat)},
        {1004, 0, typeid(Cheat)},                {1005, 0, typeid(Cheat)},
        {3003, 0, typeid(SimulateServerConnectionLostCheat)},
        {3004, 0, typeid(SimulateNetworkConnectionLostCheat)},
        {3005, 0, typeid(Cheat)},                {1006, 0, typeid(Cheat)},
        {3006, 0, typeid(Cheat)},                {1, 0, typeid(Cheat)},
        {3008, 1, typeid(ActivateFervoPowerUpCheat)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("cheat " + std::to_string(row.mId));
        Cheat* cheat = Find(row.mId);
        ASSERT_NE(cheat, nullptr);
        // Compares the exact dynamic class, so a derived cheat in a row that lists plain Cheat
        // fails, and so does the reverse.
        EXPECT_EQ(typeid(*cheat), row.mClass);
        EXPECT_EQ(cheat->mDefaultValue, row.mFlag);
        ASSERT_EQ(cheat->mValueCount, 3);
        const std::string code{static_cast<char>(cheat->mValues[0]), static_cast<char>(cheat->mValues[1]),
                               static_cast<char>(cheat->mValues[2])};
        // The code is a 9 followed by the last two digits of the id, so 3008 gives "908". The
        // thousands digit plays no part: 1, 1001 and 3001 all give "901".
        EXPECT_EQ(code, "9" + std::to_string(row.mId % 100 / 10) + std::to_string(row.mId % 10));
        EXPECT_FALSE(cheat->mActive);
    }
    EXPECT_EQ(Find(2), nullptr);
}

// (cheat switched on first or none, cheat switched, on or off) -> the messages, in order.
TEST_F(DebugCheatsTest, ThePieceCheatsSendTheirStateAndExcludeEachOther) {
    struct Case {
        const char* mName;
        int32_t mActiveBefore;  // 0: none
        int32_t mSwitched;
        bool mOn;
        // Message 550 belongs to cheat 1001, 551 to 1002 and 552 to 1000; the second number is 1
        // for on and 0 for off.
        std::vector<std::pair<unsigned int, int>> mSent;
    };
    // The filter and the all-clear exclude each other: switching one on first sends the other's
    // off message, even when the other was idle, then its own on message. With 1002 active,
    // switching 1001 on gives {551, 0}, then {550, 1}. The slow piece sends only its own message,
    // and switching off a cheat that was never on still sends its 0.
    const Case cases[] = {
        {"filter over all-clear", 1002, 1001, true, {{551, 0}, {550, 1}}},
        {"all-clear over an idle filter", 0, 1002, true, {{550, 0}, {551, 1}}},
        {"all-clear over filter", 1001, 1002, true, {{550, 0}, {551, 1}}},
        {"slow piece on", 0, 1000, true, {{552, 1}}},
        {"slow piece off, never on", 0, 1000, false, {{552, 0}}},
        {"filter off, never on", 0, 1001, false, {{550, 0}}},
        {"all-clear off, never on", 0, 1002, false, {{551, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // Each case starts from a freshly registered table, so no cheat stays active from the case
        // before.
        if (CheatContainer::HasInstance()) CheatContainer::DestroyInstance();
        RegisterDebugCheats();
        if (c.mActiveBefore) Find(c.mActiveBefore)->Activate(4);
        // Drops what the preparing activation sent, leaving only the messages of the switch under
        // test.
        mLog.mSent.clear();
        Cheat* cheat = Find(c.mSwitched);
        if (c.mOn) cheat->Activate(7);
        else cheat->Deactivate();
        EXPECT_EQ(mLog.mSent, c.mSent);
        EXPECT_EQ(cheat->mActive, c.mOn);
        if (c.mActiveBefore && c.mActiveBefore != c.mSwitched) {
            EXPECT_FALSE(Find(c.mActiveBefore)->mActive) << "the other piece cheat is off";
            EXPECT_EQ(Find(c.mActiveBefore)->mActiveValue, 0);
        }
    }
}

// RegisterDebugCheats is not called here, so the filter finds no all-clear cheat to switch off and
// must cope with that. Only {550, 1} is sent, without the {551, 0} that comes first when the full
// table is registered.
TEST_F(DebugCheatsTest, APieceCheatAloneInTheContainerSkipsTheOther) {
    auto* filter = new QuadrelFilterCheat();
    filter->Init(kCheatQuadrelFilter, nullptr, 0, 1);
    CheatContainer::GetInstance()->Add(filter);
    filter->Activate(1);
    EXPECT_EQ(mLog.mSent, (std::vector<std::pair<unsigned int, int>>{{550, 1}}));
}

TEST_F(DebugCheatsTest, TheConnectionCheatsTakeTheServerAndTheNetworkAwayAndBack) {
    RegisterDebugCheats();
    // Starts from a known reachable server, so the false below can only come from the cheat.
    BackendAccess::SetServerReachable(true);
    Find(kCheatServerConnectionLost)->Activate(1);
    EXPECT_FALSE(BackendAccess::IsServerReachable());
    Find(kCheatServerConnectionLost)->Deactivate();
    EXPECT_TRUE(BackendAccess::IsServerReachable());

    // The server is reachable again at this point, so its loss below is the network cheat's own
    // doing: that cheat takes away the server as well as the network and the connection.
    Find(kCheatNetworkConnectionLost)->Activate(1);
    EXPECT_FALSE(BackendAccess::IsServerReachable());
    EXPECT_FALSE(RivoriSPManager::GetInstance()->IsNetworkAvailable());
    EXPECT_FALSE(RivoriSPManager::GetInstance()->IsConnected());
}

} // namespace
