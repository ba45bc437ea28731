#pragma once
// The entry point for JSON UI files, the older scene format: a JSON object, as text or in the
// binary JSON form, listing sprite sheets, a design size, a widget tree and its animations. The
// reader records the file's folder for the widget readers, picks the format reader by the file's
// version (before 0.2.5.0 the older one, which has no binary form) and hands it the document.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace palo2d::ui {
class Widget;
}

namespace palostudio {

class GUIReader : public palo2d::Ref {
public:
    // A game's widget class hears of its "customProperty" document through a method of an object
    // registered under its class name; the document is null when the text is not JSON.
    using CustomPropertyHandler = void (palo2d::Ref::*)(const kelvstl::string& className, palo2d::ui::Widget* widget,
                                                        const Zazi::Json::JsonDomNode* customDocument);

    // Made on first use, registering the widget classes and readers the files name; lives until
    // the program ends.
    static GUIReader* getInstance();
    ~GUIReader() override;

    // Null when the file is missing, is not JSON or builds no root widget. Names are looked up
    // through the file utilities; the name itself is the caller's and is not checked here.
    palo2d::ui::Widget* createWidgetFromJsonFile(const kelvstl::string& fileName);
    palo2d::ui::Widget* createWidgetFromBinaryFile(const kelvstl::string& fileName);
    // "a.b.c.d" as a*1000 + b*100 + c*10 + d; a text shorter than seven characters is 0.
    static int32_t versionToInteger(const kelvstl::string& version);

    // Retains the object; a later registration under the same name replaces the earlier one.
    void setCustomPropertyHandler(const kelvstl::string& className, palo2d::Ref* object, CustomPropertyHandler handler);
    // The text parsed as JSON (null when it is not) and handed to the class's handler, if any; the
    // pass the JSON scene loader runs for a game's widget classes.
    static void applyCustomPropertyText(const kelvstl::string& className, palo2d::ui::Widget* widget, const kelvstl::string& text);
    // False when no handler is registered under the name.
    bool callCustomPropertyHandler(const kelvstl::string& className, palo2d::ui::Widget* widget,
                                   const Zazi::Json::JsonDomNode* customDocument) const;

private:
    GUIReader();

    // The file's folder for the widget readers, which complete their resource names with it.
    static void recordFolder(const kelvstl::string& fileName);

    kelvstl::map<kelvstl::string, CustomPropertyHandler> mParseCallbacks;
    // Each retained.
    kelvstl::map<kelvstl::string, palo2d::Ref*> mParseObjects;
};

} // namespace palostudio
