/*
 * Drives the virtual and the physical keyboard module in a started system and checks which events
 * reach the listeners and the text input host. One recorder takes all these roles for the virtual
 * keyboard, so the order across them can be compared as one list. Input goes in through visibility
 * calls, typed text or host key events, and the results are read after a queue pass. The virtual
 * keyboard turns typing into events only once it is shown, and the life cycle messages enable and
 * disable it.
 */
#include "PlatformFixture.h"

#include "platform/Keyboard.h"
#include "platform/ModuleManager.h"
#include "platform/PlatformMessages.h"
#include "runtime/MessageServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Zazi::Brasq;
using KeyScript = std::vector<std::string>;

class Recorder : public ICharacterListener, public IKeyListener, public IVirtualKeyboardListener, public ITextInputHost {
public:
    // to_string has no overload for char16_t, so the character is promoted to an integer and
    // recorded as its code: 'A' gives "char 65".
    void OnCharacter(IKeyboard*, char16_t c) override { Add("char " + std::to_string(c)); }
    void OnKeyDown(IKeyboard*, int32_t key) override { Add("down " + std::to_string(key)); }
    void OnKeyRepeat(IKeyboard*, int32_t key) override { Add("repeat " + std::to_string(key)); }
    void OnKeyUp(IKeyboard*, int32_t key) override { Add("up " + std::to_string(key)); }
    void OnKeyOther(IKeyboard*, int32_t key) override { Add("other " + std::to_string(key)); }
    void OnKeyboardVisibilityChanged(IVirtualKeyboard*, bool visible) override {
        Add(std::string("visible ") + (visible ? "1" : "0"));
    }
    void OnKeyboardVisibilityChanging(IVirtualKeyboard*, int state) override {
        Add("changing " + std::to_string(state));
    }
    void StartTextInput() override { Add("host start"); }
    void StopTextInput() override { Add("host stop"); }

    KeyScript mEvents;

private:
    void Add(const std::string& event) { mEvents.push_back(event); }
};

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mSystem.Init(nullptr));
        ASSERT_TRUE(mSystem.Start());
        mServer = mSystem.GetMessageDispatcher();
        mServer->ProcessQueue();
        // The keyboard count and the text input host are both set before the module is created, so
        // that it finds them in place.
        mSystem.GetProperties().SetInt("sys.virtualKeyboardCount", 1);
        VirtualKeyboardLinux::SetTextInputHost(&mRecorder);
        mKeyboard = static_cast<VirtualKeyboardLinux*>(
            static_cast<IVirtualKeyboard*>(mSystem.GetModuleManager()->CreateModuleById(700, 0)));
        ASSERT_NE(mKeyboard, nullptr);
        mKeyboard->AddCharacterListener(&mRecorder);
        mKeyboard->AddKeyListener(&mRecorder);
        mKeyboard->AddVirtualKeyboardListener(&mRecorder);
        // Sent, not posted, so the keyboard is enabled before the test body begins. A paused
        // keyboard would report no visibility changes.
        mServer->MessageSend(MessageId::kLifeCycleActive);
    }
    void TearDown() override {
        mSystem.GetModuleManager()->ReleaseModule(mKeyboard);
        // The host is set for the class, not for one keyboard, and would outlast this fixture. It
        // is cleared after the keyboard is released and before mRecorder is destroyed.
        VirtualKeyboardLinux::SetTextInputHost(nullptr);
        mSystem.Shutdown();
    }
    // Returns everything recorded since the previous Run, including calls made before this queue
    // pass, and empties the list so that the next result starts afresh.
    KeyScript Run() {
        mServer->ProcessQueue();
        KeyScript events = mRecorder.mEvents;
        mRecorder.mEvents.clear();
        return events;
    }
    // Drops the events of showing, so that tests see only what follows.
    void Show() {
        mKeyboard->SetVisible(true);
        Run();
    }

    PlatformTest::TestSystem mSystem;
    Zazi::Messaging::Server* mServer = nullptr;
    VirtualKeyboardLinux* mKeyboard = nullptr;
    Recorder mRecorder;
};

// The host is started before the listeners hear of the change, and "changing" comes before
// "visible", with state 0 for showing and 1 for hiding. Asking for the visibility it already has
// produces no event.
TEST_F(KeyboardTest, ShowingStartsTextInputAndReportsTheKeyboard) {
    mKeyboard->SetVisible(true);
    EXPECT_EQ(Run(), (KeyScript{"host start", "changing 0", "visible 1"}));
    EXPECT_TRUE(mKeyboard->IsVisible());
    mKeyboard->SetVisible(true);
    EXPECT_TRUE(Run().empty());
    mKeyboard->ToggleVisible();
    EXPECT_EQ(Run(), (KeyScript{"host stop", "changing 1", "visible 0"}));
    EXPECT_FALSE(mKeyboard->IsVisible());
}

// A desktop has its keyboard: the physical-keyboard module exists and hands the window's key
// presses and releases to its key listeners, as the game's codes; typed text stays the text
// field's.
TEST_F(KeyboardTest, ThePhysicalKeyboardDeliversTheWindowsKeys) {
    auto* physical = static_cast<PhysicalKeyboardLinux*>(static_cast<IKeyboard*>(
        mSystem.GetModuleManager()->CreateModuleById(PhysicalKeyboardLinux::kModuleId, 0)));
    ASSERT_NE(physical, nullptr);
    // A recorder of its own, because Run empties mRecorder only. The events of the whole test stay
    // in this one until the comparison.
    Recorder keys;
    physical->AddKeyListener(&keys);
    Run();
    // The code is passed on unchanged: 0x40000050 is 1073741904 in decimal. Code 0, used below,
    // reaches no listener.
    physical->OnHostKey(true, 0x40000050);
    physical->OnHostKey(false, 0x40000050);
    physical->OnHostKey(true, 0);
    Show();
    mKeyboard->OnTextInput("a");
    Run();
    EXPECT_EQ(keys.mEvents, (KeyScript{"down 1073741904", "up 1073741904"}));
    // The recorder is a local, so it is taken off the listener list while it still exists.
    physical->RemoveKeyListener(&keys);
    mSystem.GetModuleManager()->ReleaseModule(physical);
}

// The key code is that of the lower-case or plain form, while the character keeps its case: 'A'
// gives key 97 and character 65. Curly quotes become plain ones in both. U+0436 has no key code,
// so key 0 is reported with character 1078. Return and tab give keys without a character. The
// emoji needs two UTF-16 units, more than the single char16_t of OnCharacter can carry.
TEST_F(KeyboardTest, TypedTextBecomesKeysAndCharacters) {
    Show();
    struct Case {
        const char* mLabel;
        const char* mText;
        KeyScript mExpected;
    };
    const std::vector<Case> cases = {
        {"capital letter", "A", {"down 97", "up 97", "char 65"}},
        {"curly quote", "\xE2\x80\x99", {"down 39", "up 39", "char 39"}},
        {"double low quote", "\xE2\x80\x9E", {"down 34", "up 34", "char 34"}},
        {"latin-1 letter", "\xC3\xA9", {"down 233", "up 233", "char 233"}},
        {"cyrillic letter", "\xD0\xB6", {"down 0", "up 0", "char 1078"}},
        {"euro sign", "\xE2\x82\xAC", {"down 8364", "up 8364", "char 8364"}},
        {"pasted text in order", "ab", {"down 97", "up 97", "char 97", "down 98", "up 98", "char 98"}},
        {"newline is return", "\n", {"down 13", "up 13"}},
        {"tab", "\t", {"down 9", "up 9"}},
        {"other control characters dropped", "\x01\x1F", {}},
        {"emoji refused", "\xF0\x9F\x98\x80", {}},
        {"invalid text refused", "\xFF", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mLabel);
        mKeyboard->OnTextInput(c.mText);
        EXPECT_EQ(Run(), c.mExpected);
    }
}

// While the keyboard is hidden, neither host keys nor text produce anything. Once it is shown, a
// single host key-down yields a full down and up pair, and both Return and keypad Enter become key
// 13.
TEST_F(KeyboardTest, BackspaceAndReturnComeFromKeyEventsOnlyWhileTyping) {
    mKeyboard->OnHostKeyDown(VirtualKeyboardLinux::kHostKeyReturn);
    mKeyboard->OnTextInput("x");
    EXPECT_TRUE(Run().empty());
    Show();
    mKeyboard->OnHostKeyDown(VirtualKeyboardLinux::kHostKeyBackspace);
    mKeyboard->OnHostKeyDown(VirtualKeyboardLinux::kHostKeyReturn);
    mKeyboard->OnHostKeyDown(VirtualKeyboardLinux::kHostKeyKeypadEnter);
    mKeyboard->OnHostKeyDown('a');  // letters arrive as text, not as key events
    EXPECT_EQ(Run(), (KeyScript{"down 8", "up 8", "down 13", "up 13", "down 13", "up 13"}));
}

// The keyboard remembers across the pause whether it was shown. Shown before, it comes back with
// the full set of events; hidden by SetVisible(false) before the pause, it stays hidden and silent
// on resume.
TEST_F(KeyboardTest, SuspensionHidesAndResumingShowsAgain) {
    Show();
    mServer->MessageSend(MessageId::kLifeCyclePaused);
    EXPECT_FALSE(mKeyboard->IsEnabled());
    // Disabled: the hide is reported to nobody, and typed text gives keys but no characters.
    EXPECT_EQ(Run(), (KeyScript{"host stop"}));
    EXPECT_FALSE(mKeyboard->IsVisible());
    mServer->MessageSend(MessageId::kLifeCycleActive);
    EXPECT_EQ(Run(), (KeyScript{"host start", "changing 0", "visible 1"}));

    mKeyboard->SetVisible(false);
    Run();
    mServer->MessageSend(MessageId::kLifeCyclePaused);
    mServer->MessageSend(MessageId::kLifeCycleActive);
    EXPECT_TRUE(Run().empty());
    EXPECT_FALSE(mKeyboard->IsVisible());
}

TEST_F(KeyboardTest, RawMessagesOfOtherSourcesAndChangingWithoutCauseAreIgnored) {
    auto* foreign = MessageRC::Create<MessageKeyChar>(mSystem.GetMessageAllocator(), "test");
    foreign->mCharacter = u'q';
    // The fixture's keyboard was created with id 700, so a raw character marked with source 123
    // must not reach its listeners.
    foreign->mSourceModuleId = 123;
    mServer->MessagePost(KeyboardMessageId::kRawCharacter, foreign, 0, nullptr);
    EXPECT_TRUE(Run().empty());
    mKeyboard->HandleVisibilityChanging(1);  // not visible: nothing to hide
    EXPECT_TRUE(Run().empty());
    mKeyboard->HandleRawKeyDown(65, 0);  // raw keys are not translated here
    EXPECT_TRUE(Run().empty());

    // Secure input is a flag whatever number turns it on.
    mKeyboard->SetSecureInput(5);
    EXPECT_EQ(mKeyboard->IsSecureInput(), 1);
    mKeyboard->SetSecureInput(0);
    EXPECT_EQ(mKeyboard->IsSecureInput(), 0);
    // 'Z' is 90 and maps to the lower-case 122. The bullet 0x2022 keeps its own code, whereas the
    // letter 0x0100 gives 0.
    EXPECT_EQ(KeyCodeFromCharacter(u'Z'), 122);
    EXPECT_EQ(KeyCodeFromCharacter(0x2022), 0x2022);
    EXPECT_EQ(KeyCodeFromCharacter(0x0100), 0);
}

} // namespace
