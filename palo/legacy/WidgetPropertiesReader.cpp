/*
 * Holds the steps that do not depend on the file's format: loading sprite sheets, turning class
 * names into widgets and reader names, placing children and setting anchors. Class names pass
 * through the scene loader's mapping first, so a widget and its reader are found from the same
 * mapped name.
 */
#include "palo/legacy/WidgetPropertiesReader.h"

#include "palo/loader/CSLoader.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/scene/JsonValueHelper.h"
#include "data/json/JsonDomNode.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/PageView.h"
#include "palo/widgets/Widget.h"
#include "runtime/ICoreAllocator.h"

namespace palostudio {

// Made once and never freed, so the reference stays valid for the whole run, static destruction
// included.
const Zazi::Json::JsonDomNode& WidgetPropertiesReader::emptyJson() {
    static const Zazi::Json::JsonDomNode* const empty = new Zazi::Json::JsonDomNull(Zazi::Allocator::GetDefaultAllocator());
    return *empty;
}

// A null name, as an array entry without a string gives, is skipped silently. Only the name is
// checked; the folder is joined as given.
void WidgetPropertiesReader::addSpriteSheet(const kelvstl::string& folder, const char* name) {
    if (!name) return;
    if (!palo2d::FileUtils::isConfinedName(name)) {
        palo2d::log("JSON UI file: refused sprite sheet name %s", name);
        return;
    }
    palo2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder + name);
}

void WidgetPropertiesReader::attachChild(palo2d::ui::Widget* parent, palo2d::ui::Widget* child) {
    if (!parent || !child) return;
    if (auto* pageView = dynamic_cast<palo2d::ui::PageView*>(parent)) {
        pageView->addPage(child);
        return;
    }
    if (auto* listView = dynamic_cast<palo2d::ui::ListView*>(parent)) {
        listView->pushBackCustomItem(child);
        return;
    }
    // Under a parent that is no layout, positions in the file count from the parent's anchor
    // point, so the anchor is added. With a 200x100 parent anchored at (0.5, 0.5), a child at
    // (-30, 10) moves to (70, 60), and a percent position of (0.1, 0) becomes (0.6, 0.5).
    if (!dynamic_cast<palo2d::ui::Layout*>(parent)) {
        const palo2d::Vec2 anchor = parent->getAnchorPoint();
        if (child->getPositionType() == palo2d::ui::Widget::PositionType::PERCENT) {
            const palo2d::Vec2 percent = child->getPositionPercent();
            child->setPositionPercent(palo2d::Vec2(percent.x + anchor.x, percent.y + anchor.y));
        }
        const palo2d::Vec2 inPoints = parent->getAnchorPointInPoints();
        const palo2d::Vec2 position = child->getPosition();
        child->setPosition(palo2d::Vec2(position.x + inPoints.x, position.y + inPoints.y));
    }
    parent->addChild(child);
}

kelvstl::string WidgetPropertiesReader::getReaderNameForClass(const kelvstl::string& className) {
    return palo2d::CSLoader::getInstance()->getGuiClassName(className) + "Reader";
}

palo2d::ui::Widget* WidgetPropertiesReader::createWidgetByClassName(const kelvstl::string& className) {
    const kelvstl::string mapped = palo2d::CSLoader::getInstance()->getGuiClassName(className);
    // The cast also turns a registered object that is not a widget into null.
    return dynamic_cast<palo2d::ui::Widget*>(palo2d::ObjectFactory::getInstance()->createObject(mapped));
}

void WidgetPropertiesReader::applyAnchorPoint(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options) {
    if (!widget) return;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    const bool hasX = json->hasMember(options, "anchorPointX");
    const bool hasY = json->hasMember(options, "anchorPointY");
    // With neither key there the anchor is not touched at all.
    if (!hasX && !hasY) return;
    const palo2d::Vec2 current = widget->getAnchorPoint();
    widget->setAnchorPoint(palo2d::Vec2(hasX ? json->getFloatValue(options, "anchorPointX", 0.0f) : current.x,
                                        hasY ? json->getFloatValue(options, "anchorPointY", 0.0f) : current.y));
}

} // namespace palostudio
