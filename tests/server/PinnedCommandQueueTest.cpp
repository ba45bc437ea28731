// The command queue's own promises that no other test holds: a saved queue that could not be
// written is written at a later step, and a command put back after a failure is unfinished again,
// so that it stays until an answer to its new post marks it done.
#include "ServerFixture.h"

#include "data/io/AtomicFile.h"
#include "data/json/JsonUtil.h"
#include "server/CommandCodes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace ServerTesting {
namespace {

using Zazi::RivoriApp::PlayerCommand;

class PinnedCommandQueue : public ServerFixture {
protected:
    void TearDown() override {
        Zazi::IO::SetAtomicFileFault(nullptr, nullptr);
        ServerFixture::TearDown();
    }
    bool SavedQueueExists() const { return std::filesystem::exists(std::filesystem::path(mHome) / "Documents" / "NarcSave.json"); }
};

TEST_F(PinnedCommandQueue, ASavedQueueThatCouldNotBeWrittenIsWrittenAtALaterStep) {
    PlayerCommand coins(PlayerCommand::kUpdatePlayerBase);
    coins.AddDelta("Coins", 7);
    Commands()->AddCommand(coins);
    ASSERT_TRUE(Commands()->IsSaveNeeded());
    Zazi::IO::SetAtomicFileFault([](Zazi::IO::AtomicFileStep, void*) { return EIO; }, nullptr);
    for (int step = 0; step < 3; ++step) {
        Step();
        EXPECT_TRUE(Commands()->IsSaveNeeded()) << "step " << step << ": the failed write is still owed";
        EXPECT_FALSE(SavedQueueExists());
    }
    Zazi::IO::SetAtomicFileFault(nullptr, nullptr);
    Step();
    EXPECT_FALSE(Commands()->IsSaveNeeded());
    EXPECT_TRUE(SavedQueueExists()) << "written once the disk takes it";
}

// A command kept in flight until its answer comes; a failure answer marks it done, as some
// commands do when they give up on their own.
constexpr int32_t kPinnedType = 61001;

class PinnedCommand : public Zazi::RivoriApp::NARC::CommandBase {
public:
    PinnedCommand() : CommandBase(kPinnedType) {}
    void WriteJson(Zazi::Json::JsonWriter& writer) override { Zazi::GameFoundation::JsonUtil::WriteString(writer, "cmd", "pinned"); }
    bool KeepUntilDelivered() const override { return true; }
    bool IsMergeable() const override { return false; }
    void HandleResponse(int32_t resultCode, Zazi::Json::JsonDomNode*) override {
        SetFinished(resultCode == Zazi::RivoriApp::NARC::kResultSuccess || resultCode == Zazi::RivoriApp::NARC::kResultFailure);
    }
};

class PinnedSweeper : public Zazi::RivoriApp::NARC::ICommandSweeper {
public:
    bool HandlesType(int32_t typeId) const override { return typeId == kPinnedType; }
    const char* GetCommandName(int32_t typeId) const override { return typeId == kPinnedType ? "pinned" : ""; }
};

TEST_F(PinnedCommandQueue, ACommandPutBackAfterAFailureIsUnfinishedUntilItsNewAnswer) {
    using Zazi::RivoriApp::NARC::kResultFailure;
    using Zazi::RivoriApp::NARC::kResultSuccess;
    const PinnedSweeper sweeper;
    // Both ways back to the queue: the whole batch after its post failed, and the one command
    // that an answer put back (the contention retry).
    for (const bool wholeBatch : {true, false}) {
        auto* command = new PinnedCommand();
        Commands()->AddCommand(command);
        Zazi::GameFoundation::JsonUtil::StringJsonWriter first;
        ASSERT_EQ(Commands()->WriteBatch(first, sweeper), 1);
        command->HandleResponse(kResultFailure, nullptr);
        ASSERT_TRUE(command->IsFinished()) << "the failure answer marked it done";
        if (wholeBatch) Commands()->RequeueInFlight(sweeper);
        else ASSERT_TRUE(Commands()->RequeueInFlightCommand(Commands()->FindInFlight(kPinnedType)));
        EXPECT_FALSE(command->IsFinished()) << (wholeBatch ? "batch" : "one command") << ": put back, it is unfinished again";
        EXPECT_FALSE(command->IsSent());
        // Sent again: another batch arriving does not take it before its own answer.
        Zazi::GameFoundation::JsonUtil::StringJsonWriter second;
        ASSERT_EQ(Commands()->WriteBatch(second, sweeper), 1);
        Commands()->OnBatchDelivered(sweeper);
        EXPECT_EQ(Commands()->FindInFlight(kPinnedType), command) << (wholeBatch ? "batch" : "one command") << ": it stays in flight";
        command->HandleResponse(kResultSuccess, nullptr);
        Commands()->OnBatchDelivered(sweeper);
        EXPECT_EQ(Commands()->FindInFlight(kPinnedType), nullptr) << "its answer marked it done";
    }
}

} // namespace
} // namespace ServerTesting
