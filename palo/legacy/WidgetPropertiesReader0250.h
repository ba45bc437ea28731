#pragma once
// The reader of JSON UI files older than version 0.2.5.0 (and of files without a version): it
// makes each widget itself from a fixed list of class names and reads that kind's option keys with
// their fixed defaults. Image names are files under the UI file's folder, or frames of the listed
// sprite sheets when the widget says "useMergedTexture". This format has no binary form.
#include "palo/legacy/WidgetPropertiesReader.h"

namespace palostudio {

class WidgetPropertiesReader0250 : public WidgetPropertiesReader {
public:
    WidgetPropertiesReader0250() = default;
    ~WidgetPropertiesReader0250() override = default;

    palo2d::ui::Widget* createWidgetFromJson(const Zazi::Json::JsonDomNode* document, const kelvstl::string& directory,
                                             const kelvstl::string& fileName) override;
    palo2d::ui::Widget* widgetFromJsonObject(const Zazi::Json::JsonDomNode& object) override;
    void applyAllJsonProperties(WidgetReaderProtocol*, palo2d::ui::Widget*, const Zazi::Json::JsonDomNode&) override {}
    void applyCustomJsonProperties(const kelvstl::string&, palo2d::ui::Widget*, const Zazi::Json::JsonDomNode*) override {}
    palo2d::ui::Widget* createWidgetFromBinary(const BinaryJsonLoader*, const BinaryJsonNode*, const kelvstl::string&) override {
        return nullptr;
    }
    palo2d::ui::Widget* widgetFromBinaryNode(const BinaryJsonLoader*, const BinaryJsonNode*) override { return nullptr; }
    void applyAllBinaryProperties(WidgetReaderProtocol*, palo2d::ui::Widget*, const BinaryJsonLoader*, const BinaryJsonNode*) override {}

    // Each per-kind step starts with the common keys and ends with the colour keys.
    virtual void applyCommonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options);
    virtual void applyColorProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options);
    virtual void applyButtonProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options);
    virtual void applyCheckBoxProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options);
    virtual void applyImageViewProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options);
    virtual void applyLabelProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options);
    virtual void applyLabelAtlasProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options);
    virtual void applyLabelBMFontProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options);
    virtual void applyLoadingBarProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options);
    virtual void applySliderProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options);
    virtual void applyTextFieldProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options);
    virtual void applyLayoutProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options);
    virtual void applyScrollViewProperties(palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode& options);

private:
    // An image key in the form the widget's "useMergedTexture" chooses: a frame name as it stands,
    // or a file under the UI file's folder (empty when absent, or when the name would leave the
    // asset roots).
    kelvstl::string imageName(const Zazi::Json::JsonDomNode& options, const char* key) const;
    // A file name under the UI file's folder, whatever "useMergedTexture" says; empty when the
    // name would leave the asset roots.
    kelvstl::string fileName(const Zazi::Json::JsonDomNode& options, const char* key) const;
};

} // namespace palostudio
