/*
 * Checks how message ids are told apart and how long counted messages live. A destructor counter
 * shows when an object ends, and a counting allocator shows whether its memory went back to the
 * owner.
 */
#include "platform/PlatformMessages.h"

#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

namespace {

using namespace Zazi::Brasq;

TEST(PlatformMessagesTest, IdsTellRawFromProcessed) {
    // 0x20107 and 0x111 have bit 0x100 set and are not raw; 0x20007 and 0x11 lack it and are.
    EXPECT_TRUE(IsProcessedMessageId(0x20107));
    EXPECT_FALSE(IsRawMessageId(0x20107));
    EXPECT_TRUE(IsRawMessageId(0x20007));
    EXPECT_FALSE(IsRawMessageId(0x111));
    EXPECT_TRUE(IsRawMessageId(0x11));
}

int gDestroyed = 0;

class CountedToggle : public MessageToggle {
public:
    using MessageToggle::MessageToggle;
    ~CountedToggle() override { ++gDestroyed; }
};

TEST(PlatformMessagesTest, LastReleaseDestroysOnceAndFreesToTheOwner) {
    TestSupport::CountingAllocator allocator;
    gDestroyed = 0;
    auto* message = MessageRC::Create<CountedToggle>(&allocator, "test");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetOwner(), &allocator);
    // A new message starts at 0, so its maker must call AddRef before a Release can end it.
    EXPECT_EQ(message->GetRefCount(), 0);
    EXPECT_EQ(message->mSourceModuleId, -1);
    EXPECT_EQ(message->mSourceIndex, 0);
    EXPECT_EQ(message->AddRef(), 1);
    EXPECT_EQ(message->AddRef(), 2);
    EXPECT_EQ(message->Release(), 1);
    EXPECT_EQ(gDestroyed, 0);
    EXPECT_EQ(message->Release(), 0);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(allocator.GetLiveCount(), 0);
}

TEST(PlatformMessagesTest, StackMessageWithoutOwnerIsNeverFreed) {
    gDestroyed = 0;
    {
        CountedToggle message;
        message.AddRef();
        EXPECT_EQ(message.Release(), 0);
        EXPECT_EQ(gDestroyed, 1);  // destroyed, not freed
        new (&message) CountedToggle();  // so that leaving the scope has an object to end
    }
    // One end came from Release, the other from the object put in its place when the scope closed.
    EXPECT_EQ(gDestroyed, 2);
}

TEST(PlatformMessagesTest, NotificationTextIsACopyThatGoesWithTheMessage) {
    TestSupport::CountingAllocator allocator;
    auto* message = MessageRC::Create<MessageNotification>(&allocator, "test");
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message->GetText(), "");
    char text[] = "registration failed";
    EXPECT_TRUE(message->SetText(text));
    // Changes the caller's buffer to prove that the message does not point into it.
    text[0] = 'X';
    EXPECT_STREQ(message->GetText(), "registration failed");
    EXPECT_TRUE(message->SetText("again"));
    EXPECT_STREQ(message->GetText(), "again");
    // Takes the count from 0 to 1 and back, which ends the message.
    message->AddRef();
    message->Release();
    EXPECT_EQ(allocator.GetLiveCount(), 0);  // every text went with the message
}

} // namespace
