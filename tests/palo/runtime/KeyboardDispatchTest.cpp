// Typing into a text field on this machine: the GL view shows the platform's virtual keyboard,
// which starts the window's text input; the window's text and editing keys, handed to the
// keyboard as the host does, reach the field holding the text input, and the keyboard's showing
// and hiding reach every field.
#include "palo/runtime/GLView.h"
#include "palo/runtime/IMEDispatcher.h"
#include "palo/runtime/PLKeyboardDispatcher.h"
#include "platform/Keyboard.h"
#include "platform/ModuleManager.h"
#include "platform/PlatformMessages.h"
#include "platform/System.h"
#include "runtime/MessageServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Typed = std::vector<std::string>;

class TypingSystem : public Zazi::Brasq::System {
public:
    void FillPlatformProperties() override { mProperties.SetInt("sys.virtualKeyboardCount", 1); }
};

// The window's text input as the host starts and stops it.
class WindowTextInput : public Zazi::Brasq::ITextInputHost {
public:
    void StartTextInput() override { mLog->push_back("text input on"); }
    void StopTextInput() override { mLog->push_back("text input off"); }
    Typed* mLog = nullptr;
};

class TypingField : public palo2d::IMEDelegate {
public:
    TypingField(std::string name, Typed* log) : mName(std::move(name)), mLog(log) {}
    std::string mText;

protected:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, size_t length) override {
        mText.append(text, length);
        mLog->push_back(mName + " typed " + std::string(text, length));
    }
    void deleteBackward() override { mLog->push_back(mName + " backspace"); }
    void controlKey(int keyCode) override { mLog->push_back(mName + " control " + std::to_string(keyCode)); }
    void keyboardWillShow() override { mLog->push_back(mName + " will show"); }
    void keyboardDidShow() override { mLog->push_back(mName + " did show"); }
    void keyboardWillHide() override { mLog->push_back(mName + " will hide"); }
    void keyboardDidHide() override { mLog->push_back(mName + " did hide"); }

private:
    std::string mName;
    Typed* mLog;
};

class KeyboardDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHost.mLog = &mLog;
        ASSERT_TRUE(mSystem.Init(nullptr));
        ASSERT_TRUE(mSystem.Start());
        mServer = mSystem.GetMessageDispatcher();
        mServer->ProcessQueue();
        Zazi::Brasq::VirtualKeyboardLinux::SetTextInputHost(&mHost);
        mKeyboard = static_cast<Zazi::Brasq::VirtualKeyboardLinux*>(static_cast<Zazi::Brasq::IVirtualKeyboard*>(
            mSystem.GetModuleManager()->CreateModuleById(Zazi::Brasq::VirtualKeyboard::kModuleId, 0)));
        ASSERT_NE(mKeyboard, nullptr);
        mServer->MessageSend(Zazi::Brasq::MessageId::kLifeCycleActive);
        palo2d::PLKeyboardDispatcher::sharedKeyboardDispatcher()->setKeyboard(mKeyboard);
        mView = palo2d::GLViewImpl::create("typing");
        mView->retain();
    }
    void TearDown() override {
        if (mView) mView->release();
        palo2d::PLKeyboardDispatcher::destroyInstance();
        if (mKeyboard) mSystem.GetModuleManager()->ReleaseModule(mKeyboard);
        Zazi::Brasq::VirtualKeyboardLinux::SetTextInputHost(nullptr);
        mSystem.Shutdown();
    }
    // One frame's dispatch of the platform's messages; what happened since the last one.
    Typed Frame() {
        mServer->ProcessQueue();
        Typed happened = mLog;
        mLog.clear();
        return happened;
    }

    Typed mLog;
    WindowTextInput mHost;
    TypingSystem mSystem;
    Zazi::Messaging::Server* mServer = nullptr;
    Zazi::Brasq::VirtualKeyboardLinux* mKeyboard = nullptr;
    palo2d::GLViewImpl* mView = nullptr;
};

TEST_F(KeyboardDispatchTest, TheWindowsTextReachesTheFieldHoldingTheInput) {
    TypingField name("name", &mLog);
    TypingField other("other", &mLog);
    ASSERT_TRUE(name.attachWithIME());
    mView->setIMEKeyboardState(true);
    EXPECT_EQ(Frame(), (Typed{"text input on", "name will show", "other will show", "name did show", "other did show"}));

    mKeyboard->OnTextInput("h\xC3\xA9");
    mKeyboard->OnHostKeyDown(Zazi::Brasq::VirtualKeyboardLinux::kHostKeyBackspace);
    mKeyboard->OnHostKeyDown(Zazi::Brasq::VirtualKeyboardLinux::kHostKeyReturn);
    EXPECT_EQ(Frame(), (Typed{"name typed h", "name typed \xC3\xA9", "name backspace", "name typed \n"}));

    // The editing keys come in the order they were pressed, between the characters.
    using Keyboard = Zazi::Brasq::VirtualKeyboardLinux;
    mKeyboard->OnTextInput("a");
    for (int32_t key : {Keyboard::kHostKeyLeft, Keyboard::kHostKeyRight, Keyboard::kHostKeyHome, Keyboard::kHostKeyEnd,
                        Keyboard::kHostKeyDelete}) {
        mKeyboard->OnHostKeyDown(key);
    }
    mKeyboard->OnTextInput("b");
    mKeyboard->OnHostKeyDown(0x40000052);  // the up arrow edits nothing
    const Typed editing{"name typed a",
                        "name control " + std::to_string(palo2d::IMEControlKey::kLeft),
                        "name control " + std::to_string(palo2d::IMEControlKey::kRight),
                        "name control " + std::to_string(palo2d::IMEControlKey::kHome),
                        "name control " + std::to_string(palo2d::IMEControlKey::kEnd),
                        "name control " + std::to_string(palo2d::IMEControlKey::kDelete),
                        "name typed b"};
    EXPECT_EQ(Frame(), editing);

    mView->setIMEKeyboardState(false);
    EXPECT_EQ(Frame(), (Typed{"text input off", "name will hide", "other will hide", "name did hide", "other did hide"}));
    // With the text input off the window's text goes nowhere.
    mKeyboard->OnTextInput("x");
    EXPECT_TRUE(Frame().empty());
}

TEST_F(KeyboardDispatchTest, WithoutAHolderOrAKeyboardNothingIsTyped) {
    TypingField field("field", &mLog);
    mView->setIMEKeyboardState(true);
    Frame();
    mKeyboard->OnTextInput("abc");
    EXPECT_EQ(Frame(), Typed{});
    // A dispatcher without a keyboard shows nothing.
    palo2d::PLKeyboardDispatcher::sharedKeyboardDispatcher()->setKeyboard(nullptr);
    mView->setIMEKeyboardState(false);
    EXPECT_EQ(Frame(), Typed{});
    EXPECT_TRUE(mKeyboard->IsVisible());
}

} // namespace
