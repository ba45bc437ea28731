// Start-up and shutdown of the whole network library: the options, the status selectors, and
// a failed step undoing those before it so that the library can be started again.
#include "net/MurkCert.h"
#include "net/NetHub.h"
#include "net/NetSocket.h"
#include "net/tls/ProtoTls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Zazi::Net::FourCc;
using Zazi::Net::MurkCert;
using Zazi::Net::NetHub;
namespace ProtoTls = Zazi::Net::ProtoTls;

int32_t NothingToDo(void*) { return 0; }

class NetStartUp : public ::testing::Test {
protected:
    void TearDown() override {
        NetHub::Stop();
        MurkCert::Control(FourCc("snam"), 0, nullptr, "vududa-tests");
    }
};

TEST_F(NetStartUp, OptionsTable) {
    struct Row {
        const char* mOptions;
        bool mUpnp;
        uint32_t mAffinity;
        const char* mServiceName;
    };
    const Row rows[] = {
        {nullptr, true, 0, ""},
        {"-singlethreaded -noupnp", false, 0, ""},
        {"-servicename=game", true, 0, "game-2015-ios"},
        {"-affinity=0x1f -servicename=my-game -noupnp", false, 0x1f, "my-game"},
    };
    for (const Row& row : rows) {
        MurkCert::Control(FourCc("snam"), 0, nullptr, "");
        EXPECT_EQ(NetHub::Status(FourCc("open"), 0, nullptr, 0), 0);
        EXPECT_EQ(NetHub::Status(FourCc("envi"), 0, nullptr, 0), -1);
        ASSERT_EQ(NetHub::Start(row.mOptions), 0) << (row.mOptions ? row.mOptions : "null");
        EXPECT_EQ(NetHub::Start(row.mOptions), -1);
        EXPECT_EQ(NetHub::Status(FourCc("open"), 0, nullptr, 0), 1);
        EXPECT_EQ(NetHub::Status(FourCc("affn"), 0, nullptr, 0), static_cast<int32_t>(row.mAffinity));
        EXPECT_EQ(NetHub::Status(FourCc("envi"), 0, nullptr, 0), 4);
        // No mapped port: without a UPnP client the socket layer answers (-1), and so it does
        // while the client has mapped nothing.
        EXPECT_EQ(NetHub::Status(FourCc("upnp"), 0, nullptr, 0), -1);
        char name[64];
        MurkCert::Status(FourCc("snam"), name, sizeof(name));
        EXPECT_STREQ(name, row.mServiceName);
        // Every module is up: the CA fetch exists, the TLS module refuses a second start.
        EXPECT_EQ(MurkCert::Create(), -1);
        EXPECT_EQ(ProtoTls::Startup(), -1);
        EXPECT_EQ(NetHub::Stop(), 0);
        EXPECT_EQ(NetHub::Stop(), -1);
    }
}

TEST_F(NetStartUp, FailedStepUndoesTheStepsBefore) {
    struct Row {
        int32_t mResult;
        const char* mOptions;
        void (*mBlock)();
        void (*mUnblock)();
    };
    static void* const kData = reinterpret_cast<void*>(0x1);
    const Row rows[] = {
        // The CA fetch already exists.
        {-4, "-singlethreaded", [] { MurkCert::Create(); }, [] { MurkCert::Destroy(); }},
        // The TLS module already runs (it needs the socket layer's lock only).
        {-5, "-singlethreaded", [] { ProtoTls::Startup(); }, [] { ProtoTls::Shutdown(); }},
        // The update table is full: the UPnP client cannot register, or without it start-up
        // itself cannot.
        {-6, "-singlethreaded",
         [] {
             for (int i = 0; i < NetHub::kUpdaters; ++i) NetHub::AddUpdater(NothingToDo, static_cast<char*>(kData) + i);
         },
         [] { NetHub::ClearUpdaters(); }},
        {-7, "-singlethreaded -noupnp",
         [] {
             for (int i = 0; i < NetHub::kUpdaters; ++i) NetHub::AddUpdater(NothingToDo, static_cast<char*>(kData) + i);
         },
         [] { NetHub::ClearUpdaters(); }},
    };
    for (const Row& row : rows) {
        row.mBlock();
        EXPECT_EQ(NetHub::Start(row.mOptions), row.mResult);
        EXPECT_EQ(NetHub::Status(FourCc("open"), 0, nullptr, 0), 0);
        // The socket layer was stopped again: starting it here works.
        EXPECT_EQ(Zazi::Net::NetSocket::StartUp(-1), 0) << row.mResult;
        Zazi::Net::NetSocket::ShutDown();
        row.mUnblock();
        // Nothing is left half started: the next start succeeds.
        EXPECT_EQ(NetHub::Start(row.mOptions), 0) << row.mResult;
        EXPECT_EQ(NetHub::Stop(), 0);
    }
}

TEST_F(NetStartUp, UpdateTableAndPlatformStatus) {
    EXPECT_EQ(NetHub::Status(FourCc("vers"), 0, nullptr, 0), 1501020300);
    int marker = 0;
    EXPECT_EQ(NetHub::AddUpdater(NothingToDo, &marker), 0);
    EXPECT_EQ(NetHub::AddUpdater(NothingToDo, &marker), -1);
    EXPECT_EQ(NetHub::RemoveUpdater(NothingToDo, &marker), 0);
    EXPECT_EQ(NetHub::RemoveUpdater(NothingToDo, &marker), -1);
    ASSERT_EQ(NetHub::Start("-singlethreaded -noupnp"), 0);
    const int32_t type = NetHub::Status(FourCc("type"), 0, nullptr, 0);
    EXPECT_TRUE(type == 1 || type == 32) << type;
    EXPECT_EQ(NetHub::Status(FourCc("ncon"), 0, nullptr, 0), type == 32 ? 1 : 0);
    char id[25];
    EXPECT_EQ(NetHub::Status(FourCc("hwid"), 0, id, 24), -1);
    const int32_t result = NetHub::Status(FourCc("hwid"), 0, id, sizeof(id));
    if (result == 0) {
        EXPECT_EQ(std::strlen(id), 24u);
        char again[25];
        NetHub::Status(FourCc("hwid"), 0, again, sizeof(again));
        EXPECT_STREQ(id, again);
    } else {
        EXPECT_EQ(result, -2);  // no machine id here
    }
    char option[8];
    EXPECT_EQ(NetHub::ReadOption(option, sizeof(option), "-x=", "-a -x=123456789 -b", "d"), 7);
    EXPECT_STREQ(option, "1234567");
    EXPECT_EQ(NetHub::ReadOption(option, sizeof(option), "-y=", "-a", "dflt"), 4);
    EXPECT_STREQ(option, "dflt");
}

// The table's callbacks run once per pass in slot order; a pair removed by an earlier callback
// of the same pass is not called, and one added during the pass waits for the next.
struct UpdaterProbe {
    std::string* mHeard;
    char mName;
    UpdaterProbe* mRemove = nullptr;
    UpdaterProbe* mAdd = nullptr;
};

int32_t HeardUpdater(void* data) {
    auto* probe = static_cast<UpdaterProbe*>(data);
    *probe->mHeard += probe->mName;
    if (probe->mRemove) NetHub::RemoveUpdater(HeardUpdater, probe->mRemove);
    if (probe->mAdd) NetHub::AddUpdater(HeardUpdater, probe->mAdd);
    return 0;
}

TEST_F(NetStartUp, RunningTheTableCallsEachPairOnce) {
    std::string heard;
    UpdaterProbe c{&heard, 'c'};
    UpdaterProbe d{&heard, 'd'};
    UpdaterProbe b{&heard, 'b', &c, &d};
    UpdaterProbe a{&heard, 'a'};
    ASSERT_EQ(NetHub::AddUpdater(HeardUpdater, &a), 0);
    ASSERT_EQ(NetHub::AddUpdater(HeardUpdater, &b), 0);
    ASSERT_EQ(NetHub::AddUpdater(HeardUpdater, &c), 0);
    NetHub::RunUpdaters();
    EXPECT_EQ(heard, "ab");
    heard.clear();
    b.mRemove = nullptr;
    b.mAdd = nullptr;
    NetHub::RunUpdaters();
    // d took the slot c left.
    EXPECT_EQ(heard, "abd");
    NetHub::ClearUpdaters();
    heard.clear();
    NetHub::RunUpdaters();
    EXPECT_EQ(heard, "");
}

// From start-up on, the follow-up watches the socket layer's connection status: undecided while
// the status is unknown, settled once the layer reports the connection down.
TEST_F(NetStartUp, TheFollowUpSettlesOnTheSocketLayersStatus) {
    ASSERT_EQ(NetHub::Start("-singlethreaded -noupnp"), 0);
    NetHub::RunUpdaters();
    EXPECT_EQ(NetHub::Status(FourCc("conn"), 0, nullptr, 0), 0) << "no status before a test has run";
    // No test page is set: the layer reports the connection down.
    Zazi::Net::NetSocket::Control(nullptr, FourCc("conn"), 0, nullptr, nullptr);
    NetHub::RunUpdaters();
    EXPECT_EQ(static_cast<uint32_t>(NetHub::Status(FourCc("conn"), 0, nullptr, 0)), FourCc("-off"));
}

} // namespace
