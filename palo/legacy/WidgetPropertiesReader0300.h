#pragma once
// The reader of JSON UI files from version 0.2.5.0 on, text and binary alike: each widget is made
// through the object factory from the file's class name and its options are read by the widget
// reader registered for that class (or for the nearest built-in class a game's widget derives
// from, whose "customProperty" document then goes to the handler registered with the JSON UI
// reader). This reader handles the file's own keys, the tree and the placing of children.
#include "palo/legacy/WidgetPropertiesReader.h"

namespace palostudio {

class WidgetPropertiesReader0300 : public WidgetPropertiesReader {
public:
    WidgetPropertiesReader0300() = default;
    ~WidgetPropertiesReader0300() override = default;

    palo2d::ui::Widget* createWidgetFromJson(const Zazi::Json::JsonDomNode* document, const kelvstl::string& directory,
                                             const kelvstl::string& fileName) override;
    palo2d::ui::Widget* widgetFromJsonObject(const Zazi::Json::JsonDomNode& object) override;
    void applyAllJsonProperties(WidgetReaderProtocol* reader, palo2d::ui::Widget* widget,
                                const Zazi::Json::JsonDomNode& options) override;
    void applyCustomJsonProperties(const kelvstl::string& className, palo2d::ui::Widget* widget,
                                   const Zazi::Json::JsonDomNode* customDocument) override;
    palo2d::ui::Widget* createWidgetFromBinary(const BinaryJsonLoader* loader, const BinaryJsonNode* root,
                                               const kelvstl::string& fileName) override;
    palo2d::ui::Widget* widgetFromBinaryNode(const BinaryJsonLoader* loader, const BinaryJsonNode* node) override;
    void applyAllBinaryProperties(WidgetReaderProtocol* reader, palo2d::ui::Widget* widget, const BinaryJsonLoader* loader,
                                  const BinaryJsonNode* options) override;
    virtual void applyCustomBinaryProperties() {}

private:
    // The options of the class read into the widget, by the class's own reader or else by its
    // nearest built-in class's reader followed by the custom property pass. Exactly one of the
    // two option forms is given.
    void readOptions(const kelvstl::string& className, palo2d::ui::Widget* widget, const Zazi::Json::JsonDomNode* jsonOptions,
                     const BinaryJsonLoader* loader, const BinaryJsonNode* binaryOptions);
};

} // namespace palostudio
