#pragma once
// The layout steps the container readers share: every container table carries the layout's
// twelve fields under the same names, so one set of steps serves them all, and one design scan
// reads the layout's attributes and children for each of them.
#include "palo/loader/SceneFile_generated.h"
#include "palo/loader/SceneFileText.h"
#include "palo/loader/WidgetReader.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/widgets/Layout.h"

#include <tinyxml2.h>

#include <cstring>

namespace palostudio {

// The layout's steps before its own size: clipping, background, image and the node's colour.
// Gives the nine-slice switch that the size step needs.
template <typename Options>
bool applyLayoutBackground(palo2d::ui::Layout* layout, const Options* options) {
    using palo2d::Color3B;
    layout->setClippingEnabled(options->clipAble());
    const bool scale9 = options->backGroundScale9Enable();
    layout->setBackGroundImageScale9Enabled(scale9);
    const Color3B black(0, 0, 0);
    const Color3B solid = options->bgColor() ? color3(*options->bgColor()) : black;
    const Color3B start = options->bgStartColor() ? color3(*options->bgStartColor()) : black;
    const Color3B end = options->bgEndColor() ? color3(*options->bgEndColor()) : black;
    if (const scenefile::FlatColorVector* vector = options->colorVector()) {
        layout->setBackGroundColorVector(palo2d::Vec2(vector->vectorX(), vector->vectorY()));
    }
    layout->setBackGroundColorType(static_cast<palo2d::ui::Layout::BackGroundColorType>(options->colorType()));
    layout->setBackGroundColor(start, end);
    layout->setBackGroundColor(solid);
    layout->setBackGroundColorOpacity(options->bgColorOpacity());
    const scenefile::ResourceDataTable* image = options->backGroundImageData();
    if (image && image->path() && image->path()->size() > 0) {
        resolveResourceData(image, [layout](const kelvstl::string& name, palo2d::ui::Widget::TextureResType type) {
            layout->setBackGroundImage(name, type);
        });
    }
    if (const scenefile::NodeOptionsTable* common = options->commonOptions()) {
        if (common->color()) layout->setColor(color3(*common->color()));
        layout->setOpacity(common->alpha());
    }
    return scale9;
}

// The layout's last steps: the common options, then the nine-slice insets and size or the
// node's own size, all scaled.
template <typename Options>
void applyLayoutCommonAndSize(palo2d::ui::Layout* layout, const Options* options, bool scale9) {
    const scenefile::NodeOptionsTable* common = options->commonOptions();
    WidgetReader::getInstance()->applyOptions(layout, reinterpret_cast<const flatbuffers::Table*>(common));
    const float scale = sceneScale();
    if (scale9) {
        if (const scenefile::FlatCapInsets* insets = options->capInsets()) {
            layout->setBackGroundImageCapInsets(
                palo2d::Rect(insets->x() * scale, insets->y() * scale, insets->width() * scale, insets->height() * scale));
        }
        if (const scenefile::FlatSize* size = options->scale9Size()) {
            layout->setContentSize(palo2d::Size(size->width() * scale, size->height() * scale));
        }
    } else if (!layout->isIgnoreContentAdaptWithSize() && common && common->size()) {
        layout->setContentSize(palo2d::Size(common->size()->width() * scale, common->size()->height() * scale));
    }
}

// A layout's design values as the conversion collects them, with the records written from them.
struct LayoutDesignValues {
    bool clipAble = false;
    int colorType = 0;
    uint8_t opacity = 255;
    bool scale9 = false;
    float insets[4] = {0, 0, 0, 0};
    float size[2] = {0, 0};
    uint8_t colours[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    float vector[2] = {0, -0.5f};
    DesignResource image;

    // True when the attribute is one of the layout's. With lastSwitchWins, every "Scale9Enable"
    // sets the switch anew; otherwise one "True" keeps it on.
    bool readAttribute(const char* key, const char* value, bool lastSwitchWins) {
        if (!std::strcmp(key, "ClipAble")) clipAble = scenetext::IsTrue(value);
        else if (!std::strcmp(key, "Scale9Enable")) scale9 = lastSwitchWins ? scenetext::IsTrue(value) : (scale9 || scenetext::IsTrue(value));
        else if (!std::strcmp(key, "Scale9OriginX")) insets[0] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "Scale9OriginY")) insets[1] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "Scale9Width")) insets[2] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "Scale9Height")) insets[3] = scenetext::ToFloat(value);
        else if (!std::strcmp(key, "ComboBoxIndex")) colorType = scenetext::ToInt(value);
        else if (!std::strcmp(key, "BackColorAlpha")) opacity = scenetext::ToByte(value);
        else return false;
        return true;
    }
    // True when the child is one of the layout's.
    bool readChild(const tinyxml2::XMLElement* child) {
        const char* name = child->Name();
        int colour = -1;
        if (!std::strcmp(name, "SingleColor")) colour = 0;
        else if (!std::strcmp(name, "FirstColor")) colour = 1;
        else if (!std::strcmp(name, "EndColor")) colour = 2;
        if (colour >= 0) {
            colours[colour][0] = scenetext::ToByte(child->Attribute("R"));
            colours[colour][1] = scenetext::ToByte(child->Attribute("G"));
            colours[colour][2] = scenetext::ToByte(child->Attribute("B"));
        } else if (!std::strcmp(name, "Size")) {
            if (scale9) {
                size[0] = scenetext::ToFloat(child->Attribute("X"));
                size[1] = scenetext::ToFloat(child->Attribute("Y"));
            }
        } else if (!std::strcmp(name, "ColorVector")) {
            vector[0] = scenetext::ToFloat(child->Attribute("ScaleX"));
            vector[1] = scenetext::ToFloat(child->Attribute("ScaleY"));
        } else if (!std::strcmp(name, "FileData")) {
            image = readDesignResource(child, true, true);
        } else {
            return false;
        }
        return true;
    }
    scenefile::FlatColor colour(int which) const {
        return scenefile::FlatColor(255, colours[which][0], colours[which][1], colours[which][2]);
    }
};

} // namespace palostudio
