// The legacy UI's components read from their scene records (JSON objects and binary JSON node
// arrays), with the files they name written by the project's writers into the drawing fixture's
// folder; and the controller's input switched on and off through the director's dispatcher.
#include "ParticleDefinitionWriter.h"
#include "ImageAssets.h"
#include "SpriteSheetWriter.h"
#include "palo/armature/Armature.h"
#include "palo/armature/ArmatureAnimation.h"
#include "palo/legacy/ComAttribute.h"
#include "palo/legacy/ComAudio.h"
#include "palo/legacy/ComController.h"
#include "palo/legacy/ComRender.h"
#include "palo/legacy/LegacyUiTypes.h"
#include "palo/legacy/SerializeSource.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/Scheduler.h"
#include "palo/scene/ParticleSystemQuad.h"
#include "palo/scene/Sprite.h"
#include "palo/scene3d/TMXTiledMap.h"
#include "palo/widgets/Layout.h"
#include "support/ArmatureDocuments.h"
#include "support/LegacyUiDocuments.h"
#include "support/TmxDocuments.h"
#include "tests/palo/readers/ReaderTestFixtures.h"

#include "tests/palo/legacy/LegacyTestText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using LegacyUiTests::Show;

using palostudio::SerializeSource;

// A component record in both forms: the JSON object, and the same members as a binary node array.
struct Record {
    // Both sources point into this object, at its parsed JSON and at its loader. A Record must
    // therefore outlive the serialize() calls that use it and must not be copied. If the binary
    // text cannot be read, the nodes stay null with a count of 0, and the test fails on the
    // expectation instead of on a null pointer.
    explicit Record(const std::string& json) : object(json) {
        bytes = TestSupport::LegacyUiBinaryOf("{\"record\":" + ArrayOf(json) + "}", false);
        EXPECT_TRUE(loader.readBuffer(bytes.data(), bytes.size())) << json;
        const palostudio::BinaryJsonNode* root = loader.getRootNode();
        // The root's first child is the "record" array, and that array's children are the values
        // the component reads by position.
        const palostudio::BinaryJsonNode* record = root ? root->getChildArray(&loader) : nullptr;
        binary.binaryNodes = record ? record->getChildArray(&loader) : nullptr;
        binary.binaryNodeCount = record ? record->getChildCount() : 0;
        binary.loader = &loader;
        text.json = &object.Root();
    }
    // The binary form lists the record's values by position: class name at 1, component name at
    // 2, the attribute's file data at 3, the others' at 4, the loop flag at 5, the action at 6.
    static std::string ArrayOf(const std::string& json) {
        // A record with just the class name PLSprite becomes [0,"PLSprite",null,0,null,0,null].
        PaloReaderTests::JsonObject parsed(json);
        const palostudio::JsonValueHelper* helper = palostudio::JsonValueHelper::getInstance();
        // A missing member becomes null, while an empty string stays an empty string, so the two
        // cases remain distinct in the binary form. Values are pasted in without escaping, so
        // records here must not hold quotes or backslashes.
        const auto text = [&](const char* key) {
            const char* value = helper->getStringValue(parsed.Root(), key, nullptr);
            return value ? "\"" + std::string(value) + "\"" : std::string("null");
        };
        const Zazi::Json::JsonDomNode& data = helper->getSubDictionary(parsed.Root(), "fileData");
        std::string fileData = "null";
        // Without "fileData" the whole entry stays null, which is how the refusal test gets a
        // record with no file data in both forms. A missing resource type is written as -1.
        if (helper->hasValue(data)) {
            const char* path = helper->getStringValue(data, "path", nullptr);
            const char* plist = helper->getStringValue(data, "plistFile", nullptr);
            fileData = std::string("[") + (path ? "\"" + std::string(path) + "\"" : "null") + "," +
                       (plist ? "\"" + std::string(plist) + "\"" : "null") + "," +
                       std::to_string(helper->getIntValue(data, "resourceType", -1)) + "]";
        }
        // The attribute component reads its file data one place earlier than the others, and the
        // place it does not use is filled with 0.
        const bool attribute = helper->getStringValue(parsed.Root(), "classname", "") == std::string("ComAttribute");
        return "[0," + text("classname") + "," + text("name") + "," + (attribute ? fileData : "0") + "," +
               (attribute ? "0" : fileData) + "," + std::to_string(helper->getIntValue(parsed.Root(), "loop", 0)) + "," +
               text("selectedactionname") + "]";
    }

    // The members are built in this order: the JSON is parsed first, the bytes come before the
    // loader that reads them, and the two sources that point at them come last.
    PaloReaderTests::JsonObject object;
    std::string bytes;
    palostudio::BinaryJsonLoader loader;
    SerializeSource text;
    SerializeSource binary;
};

// The text in extra goes in just before the closing brace, so it has to begin with a comma. The
// plist name is left empty, which suits resource type 0, where the path names the file itself.
std::string RenderRecord(const char* className, const std::string& path, int type, const std::string& extra = "") {
    return std::string("{\"classname\":\"") + className + "\",\"fileData\":{\"path\":\"" + path +
           "\",\"plistFile\":\"\",\"resourceType\":" + std::to_string(type) + "}" + extra + "}";
}

// Adds the legacy types and two helpers to the reader fixture: Put() writes a file the records can
// name, and Rendered() turns a record into a node.
class LegacyComponentsTest : public PaloReaderTests::ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // A skip inside the base SetUp() only returns from that function, so without this check
        // the set-up would carry on for a skipped test.
        if (IsSkipped()) return;
        palostudio::registerLegacyUiTypes();
    }
    // Names are joined to the folder by plain concatenation and may hold subfolders, which are
    // created first.
    void Put(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(mFolder + name).parent_path());
        TestSupport::EngineFolders::Write(mFolder + name, bytes);
    }
    // The node a render record makes, through each of its forms; null when either refuses it.
    template <typename T>
    T* Rendered(const std::string& json, int form) {
        // The record lives just for this call. The component is pooled, so the node can still be
        // used by the caller after the record is gone.
        Record record(json);
        palostudio::ComRender* component = palostudio::ComRender::create();
        if (!component->serialize(form == 0 ? &record.text : &record.binary)) return nullptr;
        // A node of another class also gives null, so a caller's null check covers the kind of
        // node as well as the refusal.
        return dynamic_cast<T*>(component->getNode());
    }
};

// Writes one file of each kind, then makes every node twice, from the JSON record and from the
// binary one, expecting the same result.
TEST_F(LegacyComponentsTest, TheRenderComponentMakesEachKindOfNode) {
    WriteFlat("art/hero.png", 16, 8, AssetGen::Paint::Palette::kGreen);
    WriteFlat("art/tiles.png", 16, 16, AssetGen::Paint::Palette::kGreen);
    // The 16 by 16 image cut into 8 by 8 tiles gives four tiles, numbered from 1, and the layer
    // uses each once. The map names its image without a folder, so tiles.png lies beside it.
    Put("art/level.tmx", TmxDocuments::Map("orthogonal", 2, 2, 8, 8,
                                           TmxDocuments::InlineTileset(1, 8, 8, "tiles.png", 16, 16) +
                                               TmxDocuments::Layer("ground", 2, 2, {1, 2, 3, 4}, TmxDocuments::Encoding::Csv)));
    Put("art/sparks.plist", AssetGen::ParticleDefinitionPlist(AssetGen::GravityFountain()));
    const TestSupport::ArmatureDoc armature = TestSupport::RivoriArmature();
    const std::string armatureJson = TestSupport::ArmatureJson(armature);
    Put("art/rivori.json", armatureJson);
    Put("art/rivori.csb", TestSupport::ArmatureBinaryOf(armatureJson, false));
    // Upper case on purpose: an armature's extension is accepted in either case, unlike a
    // sprite's. The name expected below is still "rivori", so it comes from the document and not
    // from the file name.
    Put("art/RIVORI2.JSON", armatureJson);
    const std::string ui = TestSupport::LegacyUiJson0300(TestSupport::PausePanelUi());
    Put("art/pause.json", ui);
    Put("art/pause.csb", TestSupport::LegacyUiBinaryOf(ui, false));

    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "JSON record" : "binary record");
        auto* sprite = Rendered<palo2d::Sprite>(RenderRecord("PLSprite", "art/hero.png", 0), form);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(Show(sprite->getContentSize()), Show(palo2d::Size(16, 8)));
        auto* map = Rendered<palo2d::TMXTiledMap>(RenderRecord("PLTMXTiledMap", "art/level.tmx", 0), form);
        ASSERT_NE(map, nullptr);
        // The map's size is counted in tiles, not in pixels.
        EXPECT_EQ(Show(map->getMapSize()), Show(palo2d::Size(2, 2)));
        auto* particles = Rendered<palo2d::ParticleSystemQuad>(RenderRecord("PLParticleSystemQuad", "art/sparks.plist", 0), form);
        ASSERT_NE(particles, nullptr);
        EXPECT_EQ(Show(particles->getPosition()), Show(palo2d::Vec2(0, 0)));
        for (const char* file : {"art/rivori.json", "art/rivori.csb", "art/RIVORI2.JSON"}) {
            // Asks for the second movement, so a component that ignored the record and played the
            // first one would fail here.
            auto* body = Rendered<palostudio::Armature>(
                RenderRecord("PLArmature", file, 0, std::string(",\"selectedactionname\":\"") + armature.movements[1].name + "\""), form);
            ASSERT_NE(body, nullptr) << file;
            EXPECT_EQ(body->getName(), "rivori") << file;
            EXPECT_EQ(body->getAnimation()->getCurrentMovementID(), armature.movements[1].name) << file;
        }
        for (const char* file : {"art/pause.json", "art/pause.csb"}) {
            auto* panel = Rendered<palo2d::ui::Layout>(RenderRecord("GUIComponent", file, 0), form);
            ASSERT_NE(panel, nullptr) << file;
            EXPECT_EQ(panel->getName(), "pause") << file;
        }
    }
}

// Each record is wrong in one respect, with the files it needs in place where possible, so that a
// refusal has one cause.
TEST_F(LegacyComponentsTest, TheRenderComponentRefusesWhatItCannotShow) {
    // The file with the upper-case extension is really written, so its refusal is not that of a
    // missing file.
    WriteFlat("art/HERO.PNG", 16, 8, AssetGen::Paint::Palette::kGreen);
    WriteFlat("art/hero.png", 16, 8, AssetGen::Paint::Palette::kGreen);
    // The content is a proper UI document: nothing but the extension stands in the way.
    Put("art/pause.xml", TestSupport::LegacyUiJson0300(TestSupport::PausePanelUi()));
    Put("art/broken.json", "{not json");
    const std::string kRefused[] = {
        RenderRecord("PLSprite", "art/HERO.PNG", 0),          // the extension text is matched as written
        RenderRecord("PLSprite", "art/missing.png", 0),       // no such file
        RenderRecord("PLSprite", "../art/hero.png", 0),       // leaves the asset roots
        RenderRecord("PLTMXTiledMap", "art/hero.png", 0),     // not a map
        RenderRecord("GUIComponent", "art/pause.xml", 0),     // no UI file extension
        RenderRecord("PLArmature", "art/broken.json", 0),     // not JSON
        RenderRecord("PLButton", "art/hero.png", 0),          // no such kind
        RenderRecord("PLSprite", "art/hero.png", 2),          // no such resource type
        RenderRecord("PLTMXTiledMap", "art/hero.png", 1),     // frames only make sprites
        R"({"classname":"PLSprite"})",                        // no file data
        R"({"fileData":{"path":"art/hero.png","resourceType":0}})",  // no class name
    };
    for (const std::string& json : kRefused) {
        for (int form = 0; form < 2; ++form) {
            Record record(json);
            // A new component for each pass, so a node found afterwards could not be left over
            // from an earlier record.
            palostudio::ComRender* component = palostudio::ComRender::create();
            EXPECT_FALSE(component->serialize(form == 0 ? &record.text : &record.binary)) << json << " form " << form;
            // A refusal must not leave a node behind, not even one that was made before the error
            // showed.
            EXPECT_EQ(component->getNode(), nullptr) << json;
        }
    }
    // A null source is an ordinary refusal as well: the result is false.
    EXPECT_FALSE(palostudio::ComRender::create()->serialize(nullptr));
}

// With resource type 1 the path is the name of a frame and "plistFile" names the sheet that holds
// it.
TEST_F(LegacyComponentsTest, ASpriteFrameComesFromThePlistsSheetBesideIt) {
    const AssetGen::Image picture = AssetGen::MakeImage("star.png", 12, 6, 0xFF20C040u);
    AssetGen::SheetOptions options;
    AssetGen::SheetPicture star;
    star.mImage = picture;
    const AssetGen::SpriteSheet sheet = AssetGen::BuildSpriteSheet("icons.png", {star}, options);
    Put("ui/icons.plist", AssetGen::SpriteSheetPlist(sheet, options));
    // The sheet's image is written beside its plist, where the frame's texture is looked for. No
    // file called star.png exists, so the sprite can come from nowhere but the sheet.
    Put("ui/icons.png", AssetGen::WritePng(sheet.mTexture));
    Record record(R"({"classname":"PLSprite","name":"badge","fileData":{"path":"star.png","plistFile":"ui/icons.plist","resourceType":1}})");
    palostudio::ComRender* component = palostudio::ComRender::create();
    ASSERT_TRUE(component->serialize(&record.text));
    auto* sprite = dynamic_cast<palo2d::Sprite*>(component->getNode());
    ASSERT_NE(sprite, nullptr);
    // The size is that of the packed picture, 12 by 6, not that of the whole sheet.
    EXPECT_EQ(Show(sprite->getContentSize()), Show(palo2d::Size(12, 6)));
    EXPECT_EQ(component->getName(), "badge");
}

// Looping takes both the background class and a loop flag of 1. With PLComAudio the flag is read
// over, and without the flag background music plays once.
TEST_F(LegacyComponentsTest, TheAudioComponentLoopsOnlyBackgroundMusic) {
    // These bytes are no real sound. The component accepts them, so reading a record checks the
    // file's name and presence but does not decode it.
    Put("sound/theme.ogg", "sound");
    struct Case {
        const char* json;
        bool accepted;
        bool loop;
        const char* name;
    } const kCases[] = {
        {R"({"classname":"PLBackgroundAudio","fileData":{"path":"sound/theme.ogg","resourceType":0},"loop":1})", true, true,
         "PLBackgroundAudio"},
        {R"({"classname":"PLComAudio","name":"click","fileData":{"path":"sound/theme.ogg","resourceType":0},"loop":1})", true, false,
         "click"},
        {R"({"classname":"PLBackgroundAudio","fileData":{"path":"sound/theme.ogg","resourceType":0}})", true, false,
         "PLBackgroundAudio"},
        // Refused: a kind of sound this component does not carry, no sound at all, a frame, a name
        // leaving the asset roots.
        {R"({"classname":"PLVoice","fileData":{"path":"sound/theme.ogg","resourceType":0},"loop":1})", false, false, "PLVoice"},
        {R"({"classname":"PLComAudio","fileData":{"path":"","resourceType":0}})", false, false, "PLComAudio"},
        {R"({"classname":"PLComAudio","fileData":{"path":"sound/theme.ogg","resourceType":1}})", false, false, "PLComAudio"},
        {R"({"classname":"PLComAudio","fileData":{"path":"../sound/theme.ogg","resourceType":0}})", false, false, "PLComAudio"},
    };
    for (const Case& c : kCases) {
        for (int form = 0; form < 2; ++form) {
            Record record(c.json);
            palostudio::ComAudio* audio = palostudio::ComAudio::create();
            EXPECT_EQ(audio->serialize(form == 0 ? &record.text : &record.binary), c.accepted) << c.json << " form " << form;
            EXPECT_EQ(audio->isLoop(), c.loop) << c.json << " form " << form;
            // The file name is set just when the record is accepted, so an empty name goes with a
            // refusal.
            EXPECT_EQ(audio->getFile().empty(), !c.accepted) << c.json << " form " << form;
            // Without a "name" the component is called after its class. The class name is kept
            // even by a refused record, as PLVoice shows, so the name says nothing about success.
            EXPECT_EQ(audio->getName(), c.name) << c.json << " form " << form;
        }
    }
}

// Lets a test set the id of a started sound directly, so no sound has to be played.
class PlayedAudio : public palostudio::ComAudio {
public:
    static PlayedAudio* Make() {
        auto* audio = new PlayedAudio();
        audio->autorelease();
        return audio;
    }
    void Played(uint32_t id) { setStartedSoundId(id); }
};

// The id 5 is just a non-zero value to be forgotten. The name is checked too because this
// component never read a record: it is the one it has from the start.
TEST_F(LegacyComponentsTest, StartingAnAudioComponentForgetsItsSound) {
    PlayedAudio* audio = PlayedAudio::Make();
    audio->Played(5);
    audio->start();
    EXPECT_EQ(audio->getStartedSoundId(), 0u);
    EXPECT_EQ(audio->getName(), "PLComAudio");
}

// Loads the same document through both forms, then tries a wrong resource type and a file that is
// not JSON.
TEST_F(LegacyComponentsTest, TheAttributeComponentLoadsItsDocument) {
    Put("data/hero.json", R"({"speed":7})");
    Put("data/broken.json", "{speed");
    Record good(R"({"classname":"ComAttribute","name":"stats","fileData":{"path":"data/hero.json","resourceType":0}})");
    for (SerializeSource* source : {&good.text, &good.binary}) {
        palostudio::ComAttribute* attribute = palostudio::ComAttribute::create();
        ASSERT_TRUE(attribute->serialize(source));
        EXPECT_EQ(attribute->getName(), "stats");
        // The helper takes a document it could change, while the component hands out a const one.
        // The cast is for that signature alone, as the test just reads from it.
        const auto* root = Zazi::GameFoundation::JsonUtil::GetRootObject(
            const_cast<Zazi::GameFoundation::JsonUtil::JsonDocument*>(&attribute->getDocument()));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(palostudio::JsonValueHelper::getInstance()->getIntValue(*root, "speed", 0), 7);
    }
    for (const char* json : {R"({"classname":"ComAttribute","fileData":{"path":"data/hero.json","resourceType":1}})",
                             R"({"classname":"ComAttribute","fileData":{"path":"data/broken.json","resourceType":0}})"}) {
        Record record(json);
        palostudio::ComAttribute* attribute = palostudio::ComAttribute::create();
        // One component is asked twice here, so the second refusal also shows that a failed read
        // does not make a later one succeed.
        EXPECT_FALSE(attribute->serialize(&record.text)) << json;
        EXPECT_FALSE(attribute->serialize(&record.binary)) << json;
    }
}

// A controller whose handlers say what reached them.
class HeardController : public palostudio::ComController {
public:
    // The caller does not own the controller: it goes when the pool is cleared.
    static HeardController* Make() {
        auto* controller = new HeardController();
        controller->autorelease();
        return controller;
    }
    // Returning true claims the touch, which is what keeps it from the listeners that come later.
    bool onTouchBegan(palo2d::Touch*, palo2d::Event*) override {
        ++mBegan;
        return true;
    }
    // Adds the number of touches in the event, not the number of calls.
    void onTouchesBegan(const kelvstl::vector<palo2d::Touch*>& touches, palo2d::Event*) override { mTouches += touches.size(); }
    void onKeyPressed(palo2d::EventKeyboard::KeyCode, palo2d::Event*) override { ++mKeys; }
    int mBegan = 0;
    size_t mTouches = 0;
    int mKeys = 0;
};

// Sends one new touch at (5, 5) through the dispatcher. Dispatching finishes before the call
// returns, so the touch made with new can be released right after it.
void Touch(palo2d::EventDispatcher* dispatcher) {
    auto* touch = new palo2d::Touch();
    touch->setTouchInfo(1, 5, 5);
    palo2d::EventTouch event;
    event.setEventCode(palo2d::EventTouch::EventCode::BEGAN);
    event.setTouches({touch});
    dispatcher->dispatchEvent(&event);
    touch->release();
}

// Follows the touch listener through switching on, a change of mode and switching off, then does
// the same more briefly for keys and the accelerometer.
TEST_F(LegacyComponentsTest, TheControllersInputListenersSwitchOnAndOff) {
    palo2d::EventDispatcher* dispatcher = mDirector->getEventDispatcher();
    HeardController* controller = HeardController::Make();
    controller->setTouchEnabled(true);
    palo2d::EventListener* first = controller->getTouchListener();
    ASSERT_NE(first, nullptr);
    controller->setTouchEnabled(true);
    EXPECT_EQ(controller->getTouchListener(), first) << "switching on twice keeps one listener";
    Touch(dispatcher);
    EXPECT_EQ(controller->mTouches, 1u) << "mode 0 hears all touches at once";

    // -1 is already the controller's priority, so nothing has to be rebuilt.
    controller->setTouchPriority(-1);
    EXPECT_EQ(controller->getTouchListener(), first) << "the same priority keeps the listener";
    // A change of mode does need another listener, because all-at-once and one-by-one touches
    // arrive through different listener types. The controller stays switched on meanwhile.
    controller->setTouchMode(palostudio::InputDelegate::kTouchModeOneByOne);
    EXPECT_NE(controller->getTouchListener(), first);
    Touch(dispatcher);
    EXPECT_EQ(controller->mBegan, 1) << "one at a time now";
    // Still 1 from the first touch: the all-at-once handler is no longer called.
    EXPECT_EQ(controller->mTouches, 1u);

    // A touch the controller claims is swallowed: a listener after it hears nothing.
    int later = 0;
    auto* after = palo2d::EventListenerTouchOneByOne::create();
    after->onTouchBegan = [&later](palo2d::Touch*, palo2d::Event*) { return ++later, true; };
    // Lower numbers are served first, so 5 puts this listener behind the controller's -1.
    dispatcher->addEventListenerWithFixedPriority(after, 5);
    Touch(dispatcher);
    EXPECT_EQ(controller->mBegan, 2);
    EXPECT_EQ(later, 0);

    // Switching off removes the listener. The next touch then reaches the later one, which shows
    // that it was silent before only because the touch was swallowed.
    controller->setTouchEnabled(false);
    EXPECT_EQ(controller->getTouchListener(), nullptr);
    Touch(dispatcher);
    EXPECT_EQ(controller->mBegan, 2) << "switched off";
    EXPECT_EQ(later, 1);
    // The listener's handler refers to the local variable later, so it must be gone from the
    // dispatcher before this function returns.
    dispatcher->removeEventListener(after);

    controller->setKeyboardEnabled(true);
    ASSERT_NE(controller->getKeyboardListener(), nullptr);
    palo2d::EventKeyboard key(palo2d::EventKeyboard::KeyCode::KEY_NONE, true);
    dispatcher->dispatchEvent(&key);
    EXPECT_EQ(controller->mKeys, 1);
    controller->setKeyboardEnabled(false);
    // The same key event is sent again. The count staying at 1 shows that the listener is out of
    // the dispatcher.
    dispatcher->dispatchEvent(&key);
    EXPECT_EQ(controller->mKeys, 1);

    // For the accelerometer just the listener's coming and going is checked: no event is sent.
    controller->setAccelerometerEnabled(true);
    EXPECT_NE(controller->getAccelerometerListener(), nullptr);
    controller->setAccelerometerEnabled(false);
    EXPECT_EQ(controller->getAccelerometerListener(), nullptr);
}

// Counts how often the scheduler reaches the node.
class CountingNode : public palo2d::Node {
public:
    static CountingNode* Make() {
        auto* node = new CountingNode();
        node->init();
        node->autorelease();
        return node;
    }
    void update(float delta) override {
        // The base update still runs, so the node treats its components as any other node does.
        palo2d::Node::update(delta);
        ++mUpdates;
    }
    int mUpdates = 0;
};

// A plain node is not scheduled by itself. Adding the controller is what gets its update() called.
TEST_F(LegacyComponentsTest, AControllerMakesItsNodeUpdateEveryFrame) {
    CountingNode* node = CountingNode::Make();
    // As if on screen: the updates of nodes outside the running scene wait.
    node->onEnter();
    // The baseline: on screen but without a controller, the node gets no update.
    mDirector->getScheduler()->update(0.1f);
    EXPECT_EQ(node->mUpdates, 0);
    // Made by its class name through the factory, as a loader would do it. The component's own
    // name, PLComController, differs from the name it is registered under.
    auto* controller = dynamic_cast<palostudio::ComController*>(palo2d::ObjectFactory::getInstance()->createObject("ComController"));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->getName(), "PLComController");
    node->addComponent(controller);
    mDirector->getScheduler()->update(0.1f);
    mDirector->getScheduler()->update(0.1f);
    // Two scheduler passes give two updates, one for each frame.
    EXPECT_EQ(node->mUpdates, 2);
    // Matches the onEnter() above, so the node leaves the running scene before the fixture takes
    // the director down.
    node->onExit();
}

} // namespace
