#include "palo/loader/CSLoader.h"

#include "palo/loader/NodeReader.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/loader/ProjectNodeReader.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/loader/SingleNodeReader.h"
#include "palo/loader/WidgetCallBackHandlerProtocol.h"
#include "palo/loader/WidgetReader.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/Action.h"
#include "palo/scene/Node.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/LayoutComponent.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/PageView.h"
#include "palo/widgets/Widget.h"

#include <algorithm>
#include <filesystem>

namespace palo2d {

using namespace palostudio::scenefile;

namespace {

CSLoader::TimelineSource* gSceneTimelineSource = nullptr;
CSLoader::MissReporter gSceneMissReporter = nullptr;
void* gSceneMissContext = nullptr;

void ReportSceneMiss(const char* what, const kelvstl::string& name) {
    palo2d::log("Scene loader: %s: %s", what, name.c_str());
    if (gSceneMissReporter) gSceneMissReporter(what, name.c_str(), gSceneMissContext);
}

kelvstl::string SceneFileExtension(const kelvstl::string& fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == kelvstl::string::npos) return fileName;
    return kelvstl::string(fileName.c_str() + dot + 1);
}

const char* const kProjectNodeClass = "ProjectNode";
const char* const kSimpleAudioClass = "SimpleAudio";
// A tab control's tabs are also written as its children; the control builds them from its own
// table, so these entries build nothing and miss nothing.
const char* const kTabItemClass = "TabItem";

// The reader the loader gives a node table to, by its class (after the legacy names) or its
// custom class; null when none is registered.
palostudio::NodeReaderProtocol* SceneReaderFor(const SceneNodeTree* tree, kelvstl::string* readerName) {
    kelvstl::string className = tree->classname() ? tree->classname()->c_str() : "";
    if (tree->customClassName() && tree->customClassName()->size() > 0) className = tree->customClassName()->c_str();
    *readerName = CSLoader::getInstance()->getGuiClassName(className) + "Reader";
    return dynamic_cast<palostudio::NodeReaderProtocol*>(ObjectFactory::getInstance()->createObject(*readerName));
}

bool VerifySceneTree(flatbuffers::Verifier& verifier, const SceneNodeTree* tree) {
    if (!tree) return true;
    if (!tree->classname()) return false;
    const OptionsData* data = tree->options() ? tree->options()->data() : nullptr;
    if (data) {
        const auto* table = reinterpret_cast<const flatbuffers::Table*>(data);
        const kelvstl::string className = tree->classname()->c_str();
        if (className == kProjectNodeClass) {
            if (!palostudio::ProjectNodeReader::getInstance()->verifyOptions(verifier, table)) return false;
        } else if (className != kSimpleAudioClass) {
            // A class without a reader is never read, and so needs no verifying.
            kelvstl::string readerName;
            palostudio::NodeReaderProtocol* reader = SceneReaderFor(tree, &readerName);
            if (reader && !reader->verifyOptions(verifier, table)) return false;
        }
    }
    if (const auto* children = tree->children()) {
        for (const SceneNodeTree* child : *children) {
            if (!VerifySceneTree(verifier, child)) return false;
        }
    }
    return true;
}

// Archive first, then the file system; a name from a file must stay inside the asset roots.
Data ReadSceneBytes(const kelvstl::string& fileName, bool fromData) {
    if (FileUtils::isFileInArchive(fileName)) return FileUtils::getDataFromArchive(fileName);
    FileUtils* files = FileUtils::getInstance();
    if (!files) return Data();
    const kelvstl::string path = fromData ? files->fullPathForDataFilename(fileName) : fileName;
    if (path.empty() || !files->isFileExist(path)) return Data();
    return files->getDataFromFile(path);
}

// The name under which a file counts as open: its resolved path, so that two spellings of one
// file meet.
kelvstl::string SceneFileKey(const kelvstl::string& fileName) {
    FileUtils* files = FileUtils::getInstance();
    const kelvstl::string path = files ? files->fullPathForFilename(fileName) : kelvstl::string();
    return std::filesystem::path((path.empty() ? fileName : path).c_str()).lexically_normal().string().c_str();
}

} // namespace

CSLoader* CSLoader::getInstance() {
    static CSLoader* const instance = new CSLoader();
    return instance;
}

CSLoader::CSLoader() {
    using TypeEntry = ObjectFactory::TypeEntry;
    // Registered before any file is read; a name registered already keeps its first entry.
    TypeEntry("NodeReader", &palostudio::NodeReader::createInstance);
    TypeEntry("SingleNodeReader", &palostudio::SingleNodeReader::createInstance);
    TypeEntry("WidgetReader", &palostudio::WidgetReader::createInstance);
}

void CSLoader::setTimelineSource(TimelineSource* source) { gSceneTimelineSource = source; }

void CSLoader::setMissReporter(MissReporter reporter, void* context) {
    gSceneMissReporter = reporter;
    gSceneMissContext = context;
}

bool CSLoader::verifySceneFile(const uint8_t* bytes, size_t size) {
    if (!bytes || size < 2 * sizeof(flatbuffers::uoffset_t) || size >= FLATBUFFERS_MAX_BUFFER_SIZE) return false;
    flatbuffers::Verifier verifier(bytes, size, kMaxTableDepth, kMaxTables);
    if (!VerifySceneFileRootBuffer(verifier)) return false;
    return VerifySceneTree(verifier, GetSceneFileRoot(bytes)->nodeTree());
}

bool CSLoader::verifyNodeTree(flatbuffers::Verifier& verifier, const SceneNodeTree* tree) {
    return tree && tree->Verify(verifier) && VerifySceneTree(verifier, tree);
}

Node* CSLoader::createNode(const kelvstl::string& fileName) {
    CSLoader* loader = getInstance();
    if (SceneFileExtension(fileName) == "csb") return loader->createNodeFromBinaryFile(fileName, NodeLoadCallback());
    return nullptr;
}

Node* CSLoader::createNodeWithCallback(const kelvstl::string& fileName, const NodeLoadCallback& callback) {
    CSLoader* loader = getInstance();
    if (SceneFileExtension(fileName) != "csb") return nullptr;
    Node* root = loader->createNodeFromBinaryFile(fileName, callback);
    if (callback) callback(root);
    return root;
}

Node* CSLoader::createNodeFromData(const Data& data, const NodeLoadCallback& callback) {
    CSLoader* loader = getInstance();
    if (data.isNull() || data.getSize() < 1) return nullptr;
    if (!verifySceneFile(data.getBytes(), static_cast<size_t>(data.getSize()))) {
        palo2d::log("Scene loader: scene bytes of %ld bytes are damaged", static_cast<long>(data.getSize()));
        return nullptr;
    }
    return loader->buildFromVerifiedData(data, callback);
}

Node* CSLoader::buildFromVerifiedData(const Data& data, const NodeLoadCallback& callback) {
    const SceneFileRoot* root = GetSceneFileRoot(data.getBytes());
    if (const auto* textures = root->textures()) {
        for (const flatbuffers::String* sheet : *textures) {
            if (!sheet) continue;
            const kelvstl::string name = sheet->c_str();
            if (!FileUtils::isConfinedName(name)) {
                ReportSceneMiss("refused sprite sheet name", name);
                continue;
            }
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name);
        }
    }
    return buildNodeFromTree(root->nodeTree(), callback);
}

Action* CSLoader::createTimeline(const kelvstl::string& fileName) {
    getInstance();
    if (SceneFileExtension(fileName) != "csb" || !gSceneTimelineSource) return nullptr;
    return gSceneTimelineSource->createActionFromBinaryFile(fileName);
}

Action* CSLoader::createTimelineFromData(const Data& data, const kelvstl::string& fileName) {
    getInstance();
    if (SceneFileExtension(fileName) != "csb" || !gSceneTimelineSource || data.isNull()) return nullptr;
    if (!verifySceneFile(data.getBytes(), static_cast<size_t>(data.getSize()))) return nullptr;
    return gSceneTimelineSource->createActionFromBinaryData(data, fileName);
}

Node* CSLoader::createNodeFromBinaryFile(const kelvstl::string& fileName, const NodeLoadCallback& callback) {
    const Data data = ReadSceneBytes(fileName, false);
    if (data.isNull()) return Node::create();
    if (!verifySceneFile(data.getBytes(), static_cast<size_t>(data.getSize()))) {
        palo2d::log("Scene loader: %s is damaged", fileName.c_str());
        return nullptr;
    }
    mOpenFiles.push_back(SceneFileKey(fileName));
    Node* node = buildNodeFromTree(GetSceneFileRoot(data.getBytes())->nodeTree(), callback);
    mOpenFiles.pop_back();
    return node;
}

Node* CSLoader::buildNestedFile(const kelvstl::string& fileName, const NodeLoadCallback& callback, Action** timeline,
                                bool* refused) {
    *timeline = nullptr;
    *refused = false;
    if (fileName.empty()) return Node::create();
    if (!FileUtils::isConfinedName(fileName)) {
        ReportSceneMiss("refused nested file name", fileName);
        return Node::create();
    }
    const kelvstl::string key = SceneFileKey(fileName);
    if (std::find(mOpenFiles.begin(), mOpenFiles.end(), key) != mOpenFiles.end()) {
        palo2d::log("Scene loader: %s nests itself; the nested copy is left out", fileName.c_str());
        *refused = true;
        return nullptr;
    }
    const Data data = ReadSceneBytes(fileName, true);
    if (data.isNull()) {
        ReportSceneMiss("missing nested file", fileName);
        return Node::create();
    }
    if (!verifySceneFile(data.getBytes(), static_cast<size_t>(data.getSize()))) {
        palo2d::log("Scene loader: nested file %s is damaged", fileName.c_str());
        *refused = true;
        return nullptr;
    }
    mOpenFiles.push_back(key);
    Node* node = buildFromVerifiedData(data, callback);
    mOpenFiles.pop_back();
    if (node && gSceneTimelineSource) *timeline = gSceneTimelineSource->createActionFromBinaryData(data, fileName);
    return node;
}

Node* CSLoader::buildNodeFromTreeWithoutCallback(const SceneNodeTree* tree) {
    return buildNodeFromTree(tree, NodeLoadCallback());
}

Node* CSLoader::buildNodeFromTree(const SceneNodeTree* tree, const NodeLoadCallback& callback) {
    if (!tree) return nullptr;
    const kelvstl::string className = tree->classname() ? tree->classname()->c_str() : "";
    const OptionsData* data = tree->options() ? tree->options()->data() : nullptr;
    const auto* options = reinterpret_cast<const flatbuffers::Table*>(data);
    Node* node = nullptr;
    bool pushedHandler = false;

    if (className == kProjectNodeClass) {
        palostudio::ProjectNodeReader* reader = palostudio::ProjectNodeReader::getInstance();
        const auto* table = reinterpret_cast<const ProjectNodeOptionsTable*>(data);
        const kelvstl::string fileName = table && table->fileName() ? table->fileName()->c_str() : "";
        Action* timeline = nullptr;
        bool refused = false;
        node = buildNestedFile(fileName, callback, &timeline, &refused);
        if (!node) return nullptr;
        reader->applyOptions(node, options);
        if (timeline && gSceneTimelineSource) {
            gSceneTimelineSource->runPausedAtStart(node, timeline, table ? table->innerActionSpeed() : 0.0f);
        }
    } else if (className == kTabItemClass) {
        return nullptr;
    } else if (className == kSimpleAudioClass) {
        // The audio component's reader is not there yet: the node stands, silent.
        node = Node::create();
        if (!node) return nullptr;
        ReportSceneMiss("no reader", kSimpleAudioClass);
    } else {
        kelvstl::string readerName;
        palostudio::NodeReaderProtocol* reader = SceneReaderFor(tree, &readerName);
        if (!reader) {
            ReportSceneMiss("no reader", readerName);
            return nullptr;
        }
        node = reader->createNodeFromOptions(options);
        if (!node) return nullptr;
        if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
            bindCallback(widget->getCallbackName(), widget->getCallbackType(), widget, mCurrentHandler);
        }
        if (dynamic_cast<palostudio::WidgetCallBackHandlerProtocol*>(node)) {
            node->retain();
            mHandlerStack.push_back(node);
            mCurrentHandler = node;
            pushedHandler = true;
        }
    }

    if (const auto* children = tree->children()) {
        for (const SceneNodeTree* childTree : *children) {
            Node* child = buildNodeFromTree(childTree, callback);
            if (!child) continue;
            attachChild(node, child, childTree);
            if (callback) callback(child);
        }
    }
    if (pushedHandler) popHandler();
    return node;
}

void CSLoader::attachChild(Node* node, Node* child, const SceneNodeTree* childTree) {
    // A page view is a list view too, so it is asked first.
    if (auto* pageView = dynamic_cast<ui::PageView*>(node)) {
        if (auto* page = dynamic_cast<ui::Layout*>(child)) pageView->addPage(page);
        return;
    }
    if (auto* listView = dynamic_cast<ui::ListView*>(node)) {
        if (auto* item = dynamic_cast<ui::Widget*>(child)) listView->pushBackCustomItem(item);
        return;
    }
    node->addChild(child);
    if (childTree && childTree->classname() && childTree->classname()->str() == kProjectNodeClass) {
        // A nested file placed under a plain parent follows the parent's size.
        if (ui::LayoutComponent* layout = ui::LayoutComponent::bindToNode(child)) {
            layout->setPercentWidthEnabled(true);
            layout->setPercentHeightEnabled(true);
            layout->refreshLayout();
        }
    }
}

void CSLoader::popHandler() {
    Node* handler = mHandlerStack.back();
    mHandlerStack.pop_back();
    mCurrentHandler = mHandlerStack.empty() ? nullptr : mHandlerStack.back();
    handler->release();
}

bool CSLoader::bindCallback(const kelvstl::string& callBackName, const kelvstl::string& callBackType, ui::Widget* widget,
                            Node* handler) {
    if (!handler || callBackName.empty() || !widget) return false;
    auto* protocol = dynamic_cast<palostudio::WidgetCallBackHandlerProtocol*>(handler);
    if (!protocol) return false;
    if (callBackType == "Click") {
        ui::Widget::ClickCallback callback = protocol->findClickCallback(callBackName);
        if (!callback) return false;
        widget->addClickEventListener(callback);
        return true;
    }
    if (callBackType == "Touch") {
        ui::Widget::TouchCallback callback = protocol->findTouchCallback(callBackName);
        if (!callback) return false;
        widget->addTouchEventListener(callback);
        return true;
    }
    if (callBackType == "Event") {
        ui::Widget::StudioEventCallback callback = protocol->findEventCallback(callBackName);
        if (!callback) return false;
        widget->setStudioEventCallback(callback);
        return true;
    }
    return false;
}

kelvstl::string CSLoader::getGuiClassName(const kelvstl::string& name) const {
    static const char* const kRenames[][2] = {{"Panel", "Layout"},          {"TextArea", "Text"},
                                              {"TextButton", "Button"},     {"Label", "Text"},
                                              {"LabelAtlas", "TextAtlas"},  {"LabelBMFont", "TextBMFont"}};
    for (const auto& rename : kRenames) {
        if (name == rename[0]) return rename[1];
    }
    return name;
}

} // namespace palo2d
