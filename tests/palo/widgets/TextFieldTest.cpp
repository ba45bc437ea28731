// The text field: who holds the text input across two fields and what each reports at the next
// frame, typed text (one- to four-byte characters), Backspace and Return through the input
// method's dispatcher, the length limit and the password mask counted in characters, and cloning.
#include "WidgetTouchGlFixture.h"
#include "palo/runtime/IMEDispatcher.h"
#include "palo/scene/Scene.h"
#include "palo/widgets/TextField.h"

#include <string>
#include <vector>

namespace PaloWidgetTests {

namespace {

using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::TextField;

// Characters of each width in UTF-8.
constexpr const char* kTwoByte = "\xC3\xA9";            // e with acute
constexpr const char* kThreeByte = "\xE2\x82\xAC";      // euro sign
constexpr const char* kFourByte = "\xF0\x9F\x98\x80";   // a smiling face

std::string Times(const char* text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += text;
    return result;
}

class TextFieldTest : public WidgetTouchGlTest {
protected:
    void SetUp() override {
        WidgetTouchGlTest::SetUp();
        if (IsSkipped()) return;
        // A stage that runs, so that the fields enter as they would in a scene.
        mStage = palo2d::Scene::create();
        mStage->retain();
        mStage->onEnter();
    }
    void TearDown() override {
        if (mStage) {
            mStage->onExit();
            mStage->release();
            mStage = nullptr;
        }
        WidgetTouchGlTest::TearDown();
    }

    // A 40 x 20 field centred on the point, on stage, its events written to the log.
    TextField* MakeField(const std::string& name, Vec2 centre) {
        TextField* field = TextField::create();
        field->ignoreContentAdaptWithSize(false);
        field->setContentSize(Size(40, 20));
        field->setPosition(centre);
        field->addEventListener([this, name](palo2d::Ref*, TextField::EventType type) {
            static const char* const kNames[] = {"ATTACH", "DETACH", "INSERT", "DELETE"};
            mLog.push_back(name + " " + kNames[static_cast<int>(type)]);
        });
        mStage->addChild(field);
        return field;
    }
    // A finger put down at the point, as every field's listener sees it.
    void TouchDown(TextField* field, float x, float y) {
        // A scene that enters clears the visiting camera.
        palo2d::Camera::setVisitingCamera(mCamera);
        if (field->onTouchBegan(At(x, y), nullptr)) field->onTouchEnded(At(x, y), nullptr);
    }
    static void Frame(std::initializer_list<TextField*> fields) {
        for (TextField* field : fields) field->update(1.0f / 60.0f);
    }
    static void Type(const std::string& text) {
        palo2d::IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), text.size());
    }
    static void Backspace() { palo2d::IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }
    // What the input label shows, mask or placeholder included.
    static std::string Shown(TextField* field) {
        return field->getTextFieldRenderer()->palo2d::Label::getString().c_str();
    }
    static std::string Typed(TextField* field) { return field->getString().c_str(); }

    palo2d::Scene* mStage = nullptr;
};

using FieldLog = std::vector<std::string>;

TEST_F(TextFieldTest, TheTextInputMovesBetweenTwoFieldsAndEachTellsAtTheNextFrame) {
    TextField* left = MakeField("left", Vec2(20, 50));
    TextField* right = MakeField("right", Vec2(20, 20));
    EXPECT_EQ(left->getDescription(), "TextField");
    EXPECT_EQ(Shown(left), "input words here");
    auto* ime = palo2d::IMEDispatcher::sharedDispatcher();

    TouchDown(left, 20, 50);
    EXPECT_TRUE(left->getTextFieldRenderer()->isAttachedWithIME());
    EXPECT_TRUE(TakeLog().empty()) << "told at the next frame";
    Frame({left, right});
    EXPECT_EQ(TakeLog(), (FieldLog{"left ATTACH"}));

    // A second tap on the holder, and a tap outside a field that does not hold the input.
    TouchDown(left, 20, 50);
    TouchDown(right, 20, 50);
    Frame({left, right});
    EXPECT_TRUE(TakeLog().empty());

    // A tap on the other field: the holder is asked first and lets go, the tapped one takes it;
    // the holder's own listener, told of the same touch outside it, then finds nothing to let go.
    TouchDown(right, 20, 20);
    TouchDown(left, 20, 20);
    EXPECT_FALSE(left->getTextFieldRenderer()->isAttachedWithIME());
    EXPECT_TRUE(right->getTextFieldRenderer()->isAttachedWithIME());
    Frame({left, right});
    EXPECT_EQ(TakeLog(), (FieldLog{"left DETACH", "right ATTACH"}));

    // Typing reaches the holder only.
    Type("ok");
    Frame({left, right});
    EXPECT_EQ(Typed(right), "ok");
    EXPECT_EQ(Typed(left), "");
    EXPECT_EQ(TakeLog(), (FieldLog{"right INSERT"}));

    // A tap outside every field closes the text input.
    TouchDown(right, 60, 60);
    TouchDown(left, 60, 60);
    EXPECT_FALSE(ime->isAnyDelegateAttachedWithIME());
    Frame({left, right});
    EXPECT_EQ(TakeLog(), (FieldLog{"right DETACH"}));
    Type("lost");
    EXPECT_EQ(Typed(right), "ok");
}

TEST_F(TextFieldTest, TypedCharactersOfEveryWidthAndBackspaceRemovesWholeOnes) {
    PaloSceneTests::LoadedStrings strings(mFolder);
    ASSERT_TRUE(strings.IsLoaded());
    TextField* field = MakeField("field", Vec2(20, 20));
    TouchDown(field, 20, 20);
    Frame({field});
    TakeLog();
    const std::string all = std::string("a") + kTwoByte + kThreeByte + kFourByte;
    Type("a");
    Type(kTwoByte);
    Type(kThreeByte);
    Type(kFourByte);
    EXPECT_EQ(Typed(field), all);
    EXPECT_EQ(field->getTextFieldRenderer()->getCharCount(), 4);
    struct Step {
        std::string left;
        int count;
    };
    const Step steps[] = {{std::string("a") + kTwoByte + kThreeByte, 3}, {std::string("a") + kTwoByte, 2}, {"a", 1}, {"", 0}};
    for (const Step& s : steps) {
        Backspace();
        EXPECT_EQ(Typed(field), s.left) << s.count;
        EXPECT_EQ(field->getTextFieldRenderer()->getCharCount(), s.count);
    }
    Frame({field});
    EXPECT_EQ(TakeLog(), (FieldLog{"field DELETE", "field INSERT"})) << "one of each per frame, delete first";
    EXPECT_EQ(Shown(field), "|") << "only the cursor while the field holds the input";

    // A typed word that is a key of the string table is shown as typed.
    Type("STRID_CORE_GENERIC_HOLDSHORT");
    EXPECT_EQ(Shown(field), "STRID_CORE_GENERIC_HOLDSHORT|");
    // Return ends the typing without offering text.
    Frame({field});
    TakeLog();
    Type("\n");
    EXPECT_FALSE(field->getTextFieldRenderer()->isAttachedWithIME());
    EXPECT_EQ(Shown(field), "STRID_CORE_GENERIC_HOLDSHORT") << "no cursor once the input is gone";
    Frame({field});
    EXPECT_EQ(TakeLog(), (FieldLog{"field DETACH"}));
}

TEST_F(TextFieldTest, TheArrowsHomeAndEndMoveTheCursorAndEditingHappensThere) {
    TextField* field = MakeField("field", Vec2(20, 20));
    field->setString("ac");
    TouchDown(field, 20, 20);
    auto* ime = palo2d::IMEDispatcher::sharedDispatcher();
    EXPECT_EQ(Shown(field), "ac|") << "the cursor starts after the text";
    struct Step {
        int key;           // a control key, or 0 to type the text
        const char* text;  // typed when key is 0
        std::string typed, shown;
    };
    const std::string e2 = kTwoByte, e3 = kThreeByte, e4 = kFourByte;
    const Step steps[] = {
        {palo2d::IMEControlKey::kLeft, "", "ac", "a|c"},
        {0, kTwoByte, "a" + e2 + "c", "a" + e2 + "|c"},
        {palo2d::IMEControlKey::kHome, "", "a" + e2 + "c", "|a" + e2 + "c"},
        {palo2d::IMEControlKey::kLeft, "", "a" + e2 + "c", "|a" + e2 + "c"},
        {0, kFourByte, e4 + "a" + e2 + "c", e4 + "|a" + e2 + "c"},
        {palo2d::IMEControlKey::kRight, "", e4 + "a" + e2 + "c", e4 + "a|" + e2 + "c"},
        {palo2d::IMEControlKey::kDelete, "", e4 + "ac", e4 + "a|c"},
        {-1, "", e4 + "c", e4 + "|c"},
        {palo2d::IMEControlKey::kEnd, "", e4 + "c", e4 + "c|"},
        {palo2d::IMEControlKey::kRight, "", e4 + "c", e4 + "c|"},
        {palo2d::IMEControlKey::kDelete, "", e4 + "c", e4 + "c|"},
        {0, kThreeByte, e4 + "c" + e3, e4 + "c" + e3 + "|"},
    };
    for (const Step& s : steps) {
        if (s.key == 0) {
            Type(s.text);
        } else if (s.key < 0) {
            Backspace();
        } else {
            ime->dispatchControlKey(s.key);
        }
        EXPECT_EQ(Typed(field), s.typed) << s.shown;
        EXPECT_EQ(Shown(field), s.shown);
    }
    // A mask shows the cursor among its characters.
    field->setPasswordEnabled(true);
    field->setPasswordStyleText("*");
    ime->dispatchControlKey(palo2d::IMEControlKey::kLeft);
    EXPECT_EQ(Shown(field), "**|*");
}

TEST_F(TextFieldTest, TheLengthLimitCountsCharactersNotBytes) {
    TextField* field = MakeField("field", Vec2(20, 20));
    field->setMaxLengthEnabled(true);
    field->setMaxLength(5);
    struct Case {
        std::string given, kept;
    };
    const std::string mixed = std::string("a") + kTwoByte + kThreeByte + kFourByte + "b";
    const Case cases[] = {
        {"abcdefg", "abcde"},
        {Times(kTwoByte, 7), Times(kTwoByte, 5)},
        {Times(kTwoByte, 5), Times(kTwoByte, 5)},
        {Times(kThreeByte, 6), Times(kThreeByte, 5)},
        {Times(kFourByte, 9), Times(kFourByte, 5)},
        {mixed, mixed},
        {mixed + kFourByte, mixed},
    };
    for (const Case& c : cases) {
        field->setString(c.given.c_str());
        EXPECT_EQ(Typed(field), c.kept) << c.given;
    }
    // Switching the limit on does not cut; setting the length does.
    field->setMaxLengthEnabled(false);
    field->setString(Times(kFourByte, 4).c_str());
    field->setMaxLengthEnabled(true);
    EXPECT_EQ(Typed(field), Times(kFourByte, 4));
    field->setMaxLength(2);
    EXPECT_EQ(Typed(field), Times(kFourByte, 2));

    // Typing: pasted text is cut to the free places, and a full field refuses but still reports.
    field->setMaxLength(4);
    TouchDown(field, 20, 20);
    Frame({field});
    TakeLog();
    Type(std::string(kThreeByte) + kTwoByte + kThreeByte);
    EXPECT_EQ(Typed(field), Times(kFourByte, 2) + kThreeByte + kTwoByte);
    Type(kTwoByte);
    EXPECT_EQ(Typed(field), Times(kFourByte, 2) + kThreeByte + kTwoByte);
    Frame({field});
    EXPECT_EQ(TakeLog(), (FieldLog{"field INSERT"}));
}

TEST_F(TextFieldTest, ThePasswordMaskShowsOneStylePerCharacterUpToTheLimit) {
    PaloSceneTests::LoadedStrings strings(mFolder);
    ASSERT_TRUE(strings.IsLoaded());
    TextField* field = MakeField("field", Vec2(20, 20));
    field->setPasswordEnabled(true);
    struct Case {
        std::string given;
        int shown;
    };
    const Case cases[] = {
        {std::string(kTwoByte) + kThreeByte + kFourByte, 3},
        {Times(kFourByte, 5), 5},
        {"abc", 3},
    };
    for (const Case& c : cases) {
        field->setString(c.given.c_str());
        EXPECT_EQ(Typed(field), c.given);
        EXPECT_EQ(Shown(field), Times("\xE2\x80\xA2", c.shown)) << c.given;
    }
    field->setPasswordStyleText("*");
    EXPECT_EQ(Shown(field), "***");
    field->setMaxLengthEnabled(true);
    field->setMaxLength(2);
    EXPECT_EQ(Typed(field), "ab");
    EXPECT_EQ(Shown(field), "**");
    // Typed into a masked field: the mask grows by whole characters and shrinks with Backspace.
    field->setMaxLength(4);
    TouchDown(field, 20, 20);
    Type(kFourByte);
    EXPECT_EQ(Shown(field), "***|");
    Backspace();
    EXPECT_EQ(Shown(field), "**|");
    // The mask is shown as it is, even when it reads like a key of the string table.
    field->setPasswordStyleText("STRID_CORE_GENERIC_HOLDSHORT");
    field->setString("x");
    EXPECT_EQ(Shown(field), "STRID_CORE_GENERIC_HOLDSHORT|");
}

TEST_F(TextFieldTest, FlagsRaisedInOneFrameComeOutInAFixedOrder) {
    TextField* field = MakeField("field", Vec2(20, 20));
    palo2d::ui::UICCTextField* renderer = field->getTextFieldRenderer();
    renderer->setInsertText(true);
    renderer->setDeleteBackward(true);
    renderer->setAttachWithIME(true);
    renderer->setDetachWithIME(true);
    std::vector<int> codes;
    field->setStudioEventCallback([&codes](palo2d::Ref*, int code) { codes.push_back(code); });
    Frame({field});
    EXPECT_EQ(TakeLog(), (FieldLog{"field DETACH", "field ATTACH", "field DELETE", "field INSERT"}));
    EXPECT_EQ(codes, (std::vector<int>{1, 0, 3, 2}));
    Frame({field});
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(TextFieldTest, ACloneKeepsTextLimitMaskAndCallbacks) {
    TextField* field = MakeField("field", Vec2(20, 20));
    field->setPlaceHolder("name");
    field->setMaxLengthEnabled(true);
    field->setMaxLength(3);
    field->setPasswordEnabled(true);
    field->setPasswordStyleText("#");
    field->setString("secret");
    // The masked text went in as an insertion; its report is taken before cloning.
    Frame({field});
    EXPECT_EQ(TakeLog(), (FieldLog{"field INSERT"}));
    auto* copy = dynamic_cast<TextField*>(field->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Typed(copy), "sec");
    EXPECT_EQ(Shown(copy), "###");
    EXPECT_EQ(copy->getPlaceHolder(), "name");
    EXPECT_EQ(copy->getMaxLength(), 3);
    EXPECT_TRUE(copy->isPasswordEnabled());
    copy->getTextFieldRenderer()->setDeleteBackward(true);
    copy->update(0);
    EXPECT_EQ(TakeLog(), (FieldLog{"field DELETE"})) << "the event callback came along";
}

} // namespace

} // namespace PaloWidgetTests
