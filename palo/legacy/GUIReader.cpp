/*
 * Builds widget trees from legacy UI files and keeps the handlers for custom widget properties.
 * Both load calls record the file's folder in WidgetReader, read the file, find its version and
 * give the root to a properties reader that is released once the tree is built. JSON files may go
 * to either reader, while binary files need version 250 or later. Handlers are kept by class name,
 * and applyCustomPropertyText looks them up on the shared instance.
 */
#include "palo/legacy/GUIReader.h"

#include "data/json/JsonUtil.h"
#include "palo/legacy/WidgetPropertiesReader0250.h"
#include "palo/legacy/WidgetPropertiesReader0300.h"
#include "palo/loader/CSLoader.h"
#include "palo/loader/WidgetReader.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/Widget.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace palostudio {

namespace {

// The first version written in the newer format.
constexpr int32_t kFirstVersion0300 = 250;

} // namespace

GUIReader* GUIReader::getInstance() {
    // Built on first use and held by a bare pointer, so the destructor does not run at exit and
    // the registered objects stay retained.
    static GUIReader* const instance = new GUIReader();
    return instance;
}

GUIReader::GUIReader() {
    // The readers and widget classes the files name, and the plain widget reader the loader
    // registers; names registered already keep their first creator.
    registerSceneReaders();
    palo2d::CSLoader::getInstance();
}

GUIReader::~GUIReader() {
    for (auto& entry : mParseObjects) entry.second->release();
}

int32_t GUIReader::versionToInteger(const kelvstl::string& version) {
    if (version.size() < 7) return 0;
    kelvstl::string rest = version;
    int32_t parts[4] = {0, 0, 0, 0};
    for (int32_t& part : parts) {
        const size_t dot = rest.find('.');
        const kelvstl::string piece = dot == kelvstl::string::npos ? rest : rest.substr(0, dot);
        part = std::atoi(piece.c_str());
        if (dot != kelvstl::string::npos) rest = rest.substr(dot + 1);
        else if (!rest.empty()) rest.pop_back();
    }
    // Wrapping arithmetic: a huge component must not make the sum undefined.
    const uint32_t sum = static_cast<uint32_t>(parts[0]) * 1000u + static_cast<uint32_t>(parts[1]) * 100u +
                         static_cast<uint32_t>(parts[2]) * 10u + static_cast<uint32_t>(parts[3]);
    return static_cast<int32_t>(sum);
}

void GUIReader::recordFolder(const kelvstl::string& fileName) {
    const size_t slash = fileName.rfind('/');
    // The slash is kept: ui/main.json records ui/. A name without a slash records an empty folder,
    // which replaces the previous file's.
    WidgetReader::setJsonFileDirectory(slash == kelvstl::string::npos ? kelvstl::string() : fileName.substr(0, slash + 1));
}

palo2d::ui::Widget* GUIReader::createWidgetFromJsonFile(const kelvstl::string& fileName) {
    recordFolder(fileName);
    const kelvstl::string folder = WidgetReader::getJsonFileDirectory();
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    const kelvstl::string text = files ? files->getStringFromFile(fileName) : kelvstl::string();
    Zazi::GameFoundation::JsonUtil::JsonDocument document;
    if (!text.empty()) Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
    const Zazi::Json::JsonDomNode* root = Zazi::GameFoundation::JsonUtil::GetRootObject(&document);

    const char* version = root ? JsonValueHelper::getInstance()->getStringValue(*root, "version", nullptr) : nullptr;
    WidgetPropertiesReader* reader = nullptr;
    // A file without a version goes to the older reader, and so does one that gave no root object;
    // in that case the reader is handed a null root.
    if (version && versionToInteger(version) >= kFirstVersion0300) reader = new (std::nothrow) WidgetPropertiesReader0300();
    else reader = new (std::nothrow) WidgetPropertiesReader0250();
    if (!reader) return nullptr;
    // The document outlives the tree's building: the readers read its texts in place.
    palo2d::ui::Widget* widget = reader->createWidgetFromJson(root, folder, fileName);
    reader->release();
    return widget;
}

palo2d::ui::Widget* GUIReader::createWidgetFromBinaryFile(const kelvstl::string& fileName) {
    recordFolder(fileName);
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    if (!files) return nullptr;
    const palo2d::Data bytes = files->getDataFromFile(files->fullPathForFilename(fileName));
    if (bytes.isNull() || bytes.getSize() < 1) return nullptr;
    BinaryJsonLoader loader;
    if (!loader.readBuffer(bytes.getBytes(), static_cast<size_t>(bytes.getSize()))) return nullptr;
    const BinaryJsonNode* root = loader.getRootNode();
    if (!root) return nullptr;
    const int type = root->getType(&loader);
    if (type != BinaryJsonNode::kTypeObject && type != BinaryJsonNode::kTypeArray) return nullptr;
    // A root with no version member keeps this empty text, which converts to 0 and is refused
    // below.
    const char* version = "";
    const BinaryJsonNode* children = root->getChildArray(&loader);
    for (int i = 0; children && i < root->getChildCount(); ++i) {
        const char* key = children[i].getName(&loader);
        if (key && !std::strcmp(key, "version")) {
            const char* value = children[i].getValue(&loader);
            version = value ? value : "";
            break;
        }
    }
    // The older format was never written in binary form.
    if (versionToInteger(version) < kFirstVersion0300) return nullptr;
    auto* reader = new (std::nothrow) WidgetPropertiesReader0300();
    if (!reader) return nullptr;
    palo2d::ui::Widget* widget = reader->createWidgetFromBinary(&loader, root, fileName);
    reader->release();
    return widget;
}

void GUIReader::setCustomPropertyHandler(const kelvstl::string& className, palo2d::Ref* object, CustomPropertyHandler handler) {
    if (!object || !handler) return;
    // Retained before the old object is released, so registering the same object again cannot free
    // it.
    object->retain();
    auto found = mParseObjects.find(className);
    if (found != mParseObjects.end()) {
        found->second->release();
        found->second = object;
    } else {
        mParseObjects.emplace(className, object);
    }
    // Written together with the object map, so a class name found in one is found in the other.
    mParseCallbacks[className] = handler;
}

void GUIReader::applyCustomPropertyText(const kelvstl::string& className, palo2d::ui::Widget* widget, const kelvstl::string& text) {
    Zazi::GameFoundation::JsonUtil::JsonDocument document;
    if (!text.empty()) Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
    // The document ends with this call, so a handler must not keep pointers into it. Empty text
    // does not stop the call, and the root may then be null.
    getInstance()->callCustomPropertyHandler(className, widget, Zazi::GameFoundation::JsonUtil::GetRootObject(&document));
}

// The handler is a member function run on the object registered with it, so it must belong to that
// object's class. False means that nothing was registered for the class name and nothing ran.
bool GUIReader::callCustomPropertyHandler(const kelvstl::string& className, palo2d::ui::Widget* widget,
                                          const Zazi::Json::JsonDomNode* customDocument) const {
    const auto object = mParseObjects.find(className);
    const auto callback = mParseCallbacks.find(className);
    if (object == mParseObjects.end() || callback == mParseCallbacks.end()) return false;
    (object->second->*(callback->second))(className, widget, customDocument);
    return true;
}

} // namespace palostudio
