#pragma once
// Screen classes of the tests, named by scene files as the game's screens are (custom class
// names), each with a reader derived from the widget reader that creates it:
// - LoaderTestScreen: a callback handler that answers from tables the test fills and remembers
//   every name it was asked for;
// - LoaderTestPanel: a panel filled with its own colour;
// - LoaderTestCaption: its custom property as a line of the packaged sans face, in its colour;
// - LoaderTestPicture: the picture its custom property names, fitted to its size;
// - LoaderTestPages and LoaderTestList: a page view and a list view.
// RegisterLoaderTestScreens makes them known to the object factory.
#include "palo/loader/ComExtensionData.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/loader/WidgetCallBackHandlerProtocol.h"
#include "palo/loader/WidgetReader.h"
#include "palo/renderer/TTFConfig.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/Label.h"
#include "palo/scene/Layer.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/PageView.h"

#include <algorithm>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace SceneTestScreens {

template <typename T>
T* CreateSceneTestNode() {
    auto* node = new (std::nothrow) T();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

class LoaderTestScreen : public palo2d::ui::Layout, public palostudio::WidgetCallBackHandlerProtocol {
public:
    static LoaderTestScreen* create() { return CreateSceneTestNode<LoaderTestScreen>(); }

    palo2d::ui::Widget::TouchCallback findTouchCallback(const kelvstl::string& name) override {
        mAsked.push_back("Touch " + std::string(name.c_str()));
        return Find(sTouches, name);
    }
    palo2d::ui::Widget::ClickCallback findClickCallback(const kelvstl::string& name) override {
        mAsked.push_back("Click " + std::string(name.c_str()));
        return Find(sClicks, name);
    }
    palo2d::ui::Widget::StudioEventCallback findEventCallback(const kelvstl::string& name) override {
        mAsked.push_back("Event " + std::string(name.c_str()));
        return Find(sEvents, name);
    }

    // What every screen answers, by callback name; a test fills and clears them.
    static inline std::map<std::string, palo2d::ui::Widget::ClickCallback> sClicks;
    static inline std::map<std::string, palo2d::ui::Widget::TouchCallback> sTouches;
    static inline std::map<std::string, palo2d::ui::Widget::StudioEventCallback> sEvents;
    std::vector<std::string> mAsked;

private:
    template <typename Callback>
    static Callback Find(const std::map<std::string, Callback>& table, const kelvstl::string& name) {
        const auto found = table.find(name.c_str());
        return found == table.end() ? Callback() : found->second;
    }
};

class LoaderTestPanel : public palo2d::ui::Layout {
public:
    static LoaderTestPanel* create() { return CreateSceneTestNode<LoaderTestPanel>(); }
};

class LoaderTestCaption : public palo2d::ui::Widget {
public:
    static LoaderTestCaption* create() { return CreateSceneTestNode<LoaderTestCaption>(); }
};

class LoaderTestPicture : public palo2d::ui::Widget {
public:
    static LoaderTestPicture* create() { return CreateSceneTestNode<LoaderTestPicture>(); }
};

inline std::string SceneTestCustomProperty(palo2d::Node* node) {
    auto* extension = dynamic_cast<palostudio::ComExtensionData*>(node->getComponent(palostudio::ComExtensionData::COMPONENT_NAME));
    return extension ? std::string(extension->getCustomProperty().c_str()) : std::string();
}

template <typename T>
class LoaderTestReader : public palostudio::WidgetReader {
public:
    static LoaderTestReader* getInstance() {
        static LoaderTestReader* const instance = new LoaderTestReader();
        return instance;
    }
    static palo2d::Ref* createInstance() { return getInstance(); }
    palo2d::Node* createNodeFromOptions(const flatbuffers::Table* options) override {
        T* node = T::create();
        if (!node) return nullptr;
        applyOptions(node, options);
        Dress(node);
        return node;
    }

private:
    static void Dress(palo2d::Node*) {}
    static void Dress(LoaderTestPanel* panel) {
        // A widget's own renderers always take its colour, so the fill is white; the panel's
        // children keep their own colours.
        const palo2d::Size size = panel->getContentSize();
        panel->setCascadeColorEnabled(false);
        if (auto* fill = palo2d::LayerColor::create(palo2d::Color4B(255, 255, 255, 255), size.width, size.height)) {
            panel->addProtectedChildWithZ(fill, -1);
        }
    }
    static void Dress(LoaderTestCaption* caption) {
        palo2d::Label* label = palo2d::Label::create();
        if (!label) return;
        const palo2d::Size size = caption->getContentSize();
        palo2d::TTFConfig config;
        config.fontFilePath = palo2d::FileUtils::getInstance()->fullPathForFilename("DejaVuSans.ttf");
        config.fontSize = std::max(8.0f, size.height * 0.6f);
        if (!label->setTTFConfig(config)) return;
        label->setString(SceneTestCustomProperty(caption).c_str(), true);
        const palo2d::Color3B color = caption->getColor();
        label->setTextColor(palo2d::Color4B(color.r, color.g, color.b, 255));
        caption->setCascadeColorEnabled(false);
        label->setAnchorPoint(palo2d::Vec2(0.5f, 0.5f));
        label->setPosition(palo2d::Vec2(size.width / 2, size.height / 2));
        caption->addProtectedChild(label);
    }
    static void Dress(LoaderTestPicture* picture) {
        palo2d::Sprite* sprite = palo2d::Sprite::createWithName(SceneTestCustomProperty(picture).c_str());
        if (!sprite) return;
        const palo2d::Size size = picture->getContentSize();
        const palo2d::Size own = sprite->getContentSize();
        if (own.width > 0 && own.height > 0) sprite->setScale(std::min(size.width / own.width, size.height / own.height));
        sprite->setPosition(palo2d::Vec2(size.width / 2, size.height / 2));
        picture->addProtectedChild(sprite);
    }
};

inline void RegisterLoaderTestScreens() {
    using TypeEntry = palo2d::ObjectFactory::TypeEntry;
    static const TypeEntry screen("LoaderTestScreenReader", &LoaderTestReader<LoaderTestScreen>::createInstance);
    static const TypeEntry panel("LoaderTestPanelReader", &LoaderTestReader<LoaderTestPanel>::createInstance);
    static const TypeEntry caption("LoaderTestCaptionReader", &LoaderTestReader<LoaderTestCaption>::createInstance);
    static const TypeEntry picture("LoaderTestPictureReader", &LoaderTestReader<LoaderTestPicture>::createInstance);
    static const TypeEntry pages("LoaderTestPagesReader", &LoaderTestReader<palo2d::ui::PageView>::createInstance);
    static const TypeEntry list("LoaderTestListReader", &LoaderTestReader<palo2d::ui::ListView>::createInstance);
}

} // namespace SceneTestScreens
