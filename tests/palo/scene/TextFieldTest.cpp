// The text field: typing, deleting whole UTF-8 characters, the placeholder in its colour, the
// password display, the line feed that ends the input, the delegate's vetoes, typed text never
// taken for a localization key, and text typed into the window reaching the attached field
// through the keyboard glue, as the desktop host hands it on.
#include "LabelTestFixtures.h"
#include "palo/runtime/GLView.h"
#include "palo/runtime/IMEDispatcher.h"
#include "palo/runtime/PLKeyboardDispatcher.h"
#include "palo/scene/TextFieldTTF.h"
#include "platform/Keyboard.h"
#include "platform/ModuleManager.h"
#include "platform/PlatformMessages.h"
#include "platform/System.h"
#include "runtime/MessageServer.h"

namespace PaloSceneTests {
namespace {

using palo2d::TextFieldTTF;

// What a delegate was asked, and what it answers.
class VetoDelegate : public palo2d::TextFieldDelegate {
public:
    bool mRefuseAttach = false, mRefuseDetach = false, mRefuseInsert = false, mRefuseDelete = false, mTakeLineFeed = false;
    std::vector<std::string> mInserted, mDeleted;

    bool onTextFieldAttachWithIME(TextFieldTTF*) override { return mRefuseAttach; }
    bool onTextFieldDetachWithIME(TextFieldTTF*) override { return mRefuseDetach; }
    bool onTextFieldInsertText(TextFieldTTF*, const char* text, size_t length) override {
        mInserted.emplace_back(text, length);
        if (length == 1 && text[0] == '\n') return mTakeLineFeed;
        return mRefuseInsert;
    }
    bool onTextFieldDeleteBackward(TextFieldTTF*, const char* deleted, size_t length) override {
        mDeleted.emplace_back(deleted, length);
        return mRefuseDelete;
    }
};

class TextFieldTest : public LabelGlTest {
protected:
    TextFieldTTF* Field(const char* placeholder = "name") {
        TextFieldTTF* field = TextFieldTTF::textFieldWithPlaceHolder(placeholder, "DejaVuSans", 20);
        if (field) field->retain();
        mFields.push_back(field);
        return field;
    }
    void TearDown() override {
        for (TextFieldTTF* field : mFields) {
            if (field) field->release();
        }
        LabelGlTest::TearDown();
    }
    static std::string Shown(TextFieldTTF* field) { return field->Label::getString().c_str(); }
    static std::string Typed(TextFieldTTF* field) { return field->getString().c_str(); }

    std::vector<TextFieldTTF*> mFields;
};

TEST_F(TextFieldTest, TypingAndDeletingWholeCharacters) {
    TextFieldTTF* field = Field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(Shown(field), "name");
    EXPECT_EQ(Typed(field), "");
    EXPECT_EQ(field->getTextColor().r, 127);

    struct Step {
        const char* typed;     // inserted; null: one backspace
        const char* expected;  // the typed text afterwards
        int characters;
    };
    const Step steps[] = {
        {"h\xC3\xA9", "h\xC3\xA9", 2},                    // e with acute accent: two bytes
        {nullptr, "h", 1},                                // its two bytes go together
        {"\xE2\x82\xAC", "h\xE2\x82\xAC", 2},             // the euro sign: three bytes
        {nullptr, "h", 1},
        {"\xF0\x9F\x98\x80x", "h\xF0\x9F\x98\x80x", 3},  // four bytes and a letter
        {nullptr, "h\xF0\x9F\x98\x80", 2},
        {nullptr, "h", 1},
        {nullptr, "", 0},
        {nullptr, "", 0},  // nothing left to delete
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed ? step.typed : "backspace");
        if (step.typed) field->insertText(step.typed, std::strlen(step.typed));
        else field->deleteBackward();
        EXPECT_EQ(Typed(field), step.expected);
        EXPECT_EQ(field->getCharCount(), step.characters);
        EXPECT_EQ(field->getContentText(), step.expected);
        // The placeholder shows in its colour while nothing is typed.
        EXPECT_EQ(Shown(field), step.characters ? step.expected : "name");
        EXPECT_EQ(field->getTextColor().r, step.characters ? 255 : 127);
    }
    // Nothing at all inserted changes nothing.
    field->insertText("", 0);
    EXPECT_EQ(Shown(field), "name");
}

TEST_F(TextFieldTest, SecureEntryShowsOneBulletPerCharacter) {
    TextFieldTTF* field = Field();
    ASSERT_NE(field, nullptr);
    field->appendString("a\xC3\xA9" "c");
    field->setSecureTextEntry(true);
    EXPECT_EQ(Shown(field), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_EQ(Typed(field), "a\xC3\xA9" "c");
    // An empty style keeps the bullet; another one replaces it.
    field->setPasswordTextStyle("");
    EXPECT_EQ(Shown(field), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    field->setPasswordTextStyle("*");
    EXPECT_EQ(Shown(field), "***");
    field->setSecureTextEntry(false);
    EXPECT_EQ(Shown(field), "a\xC3\xA9" "c");
}

TEST_F(TextFieldTest, ALineFeedEndsTheInput) {
    TextFieldTTF* field = Field();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(field->isAttachedWithIME());
    field->insertText("ab\ncd", 5);
    EXPECT_EQ(Typed(field), "ab");
    EXPECT_FALSE(field->isAttachedWithIME());

    // A delegate that takes the line feed keeps the field attached; one that refuses the text
    // keeps it unchanged.
    VetoDelegate delegate;
    field->setDelegate(&delegate);
    ASSERT_TRUE(field->attachWithIME());
    delegate.mTakeLineFeed = true;
    field->insertText("\n", 1);
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_EQ(Typed(field), "ab");
    delegate.mRefuseInsert = true;
    field->insertText("x\n", 2);
    EXPECT_EQ(Typed(field), "ab");
    EXPECT_EQ(delegate.mInserted, (std::vector<std::string>{"\n", "x"}));
    delegate.mRefuseDelete = true;
    field->deleteBackward();
    EXPECT_EQ(Typed(field), "ab");
    EXPECT_EQ(delegate.mDeleted, (std::vector<std::string>{"b"}));
    delegate.mRefuseDetach = true;
    EXPECT_FALSE(field->detachWithIME());
    EXPECT_TRUE(field->isAttachedWithIME());
    delegate.mRefuseDetach = false;
    EXPECT_TRUE(field->detachWithIME());
    delegate.mRefuseAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, TypedTextIsShownAsTypedAndOnlyThePlaceholderIsAKey) {
    LoadedStrings strings(mFolder);
    ASSERT_TRUE(strings.IsLoaded());
    TextFieldTTF* field = Field("STRID_CORE_DEFAULT_PLAYERNAME");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(Shown(field), "Player");
    field->appendString("STRID_CORE_GENERIC_HOLDSHORT");
    EXPECT_EQ(Shown(field), "STRID_CORE_GENERIC_HOLDSHORT");
    field->setString("");
    field->setPlaceHolder("STRID_CORE_GENERIC_HOLDSHORT");
    EXPECT_EQ(Shown(field), "Hold");
}

// The platform as the host runs it, with one virtual keyboard: the window's text input.
class TextFieldSystem : public Zazi::Brasq::System {
public:
    void FillPlatformProperties() override { mProperties.SetInt("sys.virtualKeyboardCount", 1); }
};

class WindowTextInputLog : public Zazi::Brasq::ITextInputHost {
public:
    void StartTextInput() override { mOn = true; }
    void StopTextInput() override { mOn = false; }
    bool mOn = false;
};

TEST_F(TextFieldTest, TextTypedIntoTheWindowReachesTheAttachedField) {
    TextFieldSystem system;
    WindowTextInputLog host;
    ASSERT_TRUE(system.Init(nullptr));
    ASSERT_TRUE(system.Start());
    Zazi::Messaging::Server* server = system.GetMessageDispatcher();
    server->ProcessQueue();
    Zazi::Brasq::VirtualKeyboardLinux::SetTextInputHost(&host);
    auto* keyboard = static_cast<Zazi::Brasq::VirtualKeyboardLinux*>(static_cast<Zazi::Brasq::IVirtualKeyboard*>(
        system.GetModuleManager()->CreateModuleById(Zazi::Brasq::VirtualKeyboard::kModuleId, 0)));
    ASSERT_NE(keyboard, nullptr);
    server->MessageSend(Zazi::Brasq::MessageId::kLifeCycleActive);
    palo2d::PLKeyboardDispatcher::sharedKeyboardDispatcher()->setKeyboard(keyboard);
    palo2d::GLViewImpl* view = palo2d::GLViewImpl::create("typing");
    mDirector->setOpenGLView(view);

    TextFieldTTF* field = Field();
    TextFieldTTF* other = Field("other");
    ASSERT_NE(field, nullptr);
    // Attaching opens the window's text input.
    ASSERT_TRUE(field->attachWithIME());
    server->ProcessQueue();
    EXPECT_TRUE(host.mOn);
    keyboard->OnTextInput("h\xC3\xA9!");
    keyboard->OnHostKeyDown(Zazi::Brasq::VirtualKeyboardLinux::kHostKeyBackspace);
    server->ProcessQueue();
    EXPECT_EQ(Typed(field), "h\xC3\xA9");
    EXPECT_EQ(Typed(other), "");
    // Return ends the input: the field lets go and the window's text input closes.
    keyboard->OnHostKeyDown(Zazi::Brasq::VirtualKeyboardLinux::kHostKeyReturn);
    server->ProcessQueue();
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_FALSE(host.mOn);
    keyboard->OnTextInput("x");
    server->ProcessQueue();
    EXPECT_EQ(Typed(field), "h\xC3\xA9");

    mDirector->setOpenGLView(nullptr);
    palo2d::PLKeyboardDispatcher::destroyInstance();
    system.GetModuleManager()->ReleaseModule(keyboard);
    Zazi::Brasq::VirtualKeyboardLinux::SetTextInputHost(nullptr);
    system.Shutdown();
}

} // namespace
} // namespace PaloSceneTests
