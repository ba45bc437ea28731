/*
 * Builds node trees from binary scene files and, further down, from JSON ones, finding the readers
 * through the object factory. Binary bytes are verified before anything is built from them;
 * buildNodeFromTree then makes a node, applies its options and builds and attaches its children,
 * going through buildNestedFile for files placed inside files. Nested builds share the singleton's
 * state: the open files stop a file from nesting itself, the build depth bounds the recursion, the
 * kept bytes spare repeated reads and the handler stack supplies callbacks. Code that changes this
 * state must restore it on the way out.
 */
#include "palo/loader/CSLoader.h"

#include "palo/loader/ComponentReaderProtocol.h"
#include "palo/scene/Component.h"
#include "palo/loader/NodeReader.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/loader/ActionTimelineData.h"
#include "palo/loader/ProjectNodeReader.h"
#include "palo/loader/SceneFile_generated.h"
#include "palo/loader/SingleNodeReader.h"
#include "palo/loader/WidgetCallBackHandlerProtocol.h"
#include "palo/loader/WidgetReader.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/ScopedDepth.h"
#include "palo/scene/Action.h"
#include "palo/scene/ChildOnlyCascade.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/scene/Node.h"
#include "palo/scene/ParticleSystemQuad.h"
#include "palo/scene/Sprite.h"
#include "palo/scene3d/TMXTiledMap.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/LayoutComponent.h"
#include "palo/widgets/LoadingBar.h"
#include "palo/widgets/Slider.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/TextAtlas.h"
#include "palo/widgets/TextField.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/PageView.h"
#include "palo/widgets/Widget.h"
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <typeinfo>

namespace palo2d {

using namespace palostudio::scenefile;

namespace {

// Filled by the setters below and held as plain pointers, so the source and the context must
// outlive their use here. All four may stay null: without a source no timeline is made, and
// without a reporter a miss is only logged.
CSLoader::TimelineSource* gSceneTimelineSource = nullptr;
CSLoader::CustomPropertyPass gCustomPropertyPass = nullptr;
CSLoader::MissReporter gSceneMissReporter = nullptr;
void* gSceneMissContext = nullptr;

void ReportSceneMiss(const char* what, const kelvstl::string& name) {
    palo2d::log("Scene loader: %s: %s", what, name.c_str());
    if (gSceneMissReporter) gSceneMissReporter(what, name.c_str(), gSceneMissContext);
}

// The last dot counts, so hall.v2.csb gives csb. A name without a dot comes back whole, so a file
// called just json is taken for a JSON scene.
kelvstl::string SceneFileExtension(const kelvstl::string& fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == kelvstl::string::npos) return fileName;
    return kelvstl::string(fileName.c_str() + dot + 1);
}

const char* const kProjectNodeClass = "ProjectNode";
const char* const kSimpleAudioClass = "SimpleAudio";
// The reader of audio entries, registered by the scene readers, and the name its component takes.
const char* const kComAudioReaderName = "ComAudioReader";
const char* const kAudioComponentName = "playable_extension";
// The component records of JSON scenes that the loader builds.
const char* const kJsonAudioComponentType = "ComAudio";
// A tab control's tabs are also written as its children; the control builds them from its own
// table, so these entries build nothing and miss nothing.
const char* const kTabItemClass = "TabItem";

// The reader the loader gives a node table to, by its class (after the legacy names) or its
// custom class; null when none is registered.
palostudio::NodeReaderProtocol* SceneReaderFor(const SceneNodeTree* tree, kelvstl::string* readerName) {
    // A non-empty custom class wins over the class name. The winner goes through the legacy names
    // and takes the suffix Reader: Label becomes Text and so TextReader.
    kelvstl::string className = tree->classname() ? tree->classname()->c_str() : "";
    if (tree->customClassName() && tree->customClassName()->size() > 0) className = tree->customClassName()->c_str();
    *readerName = CSLoader::getInstance()->getGuiClassName(className) + "Reader";
    return dynamic_cast<palostudio::NodeReaderProtocol*>(ObjectFactory::getInstance()->createObject(*readerName));
}

// The node levels open in the verifier: a tab control's containers are verified from inside its
// options, outside the table depth that the flatbuffer verifier counts, so the levels are counted
// here, across them.
unsigned gVerifyDepth = 0;

using SceneDepthLevel = ScopedDepth<unsigned>;

void LogSceneTooDeep(const char* what) {
    palo2d::log("Scene loader: %s nests nodes deeper than %u levels; refused", what, CSLoader::kMaxNodeDepth);
}

// Walks the tree and has each node's reader check that node's options, because the real type of
// the options table depends on the class and the cast alone proves nothing. One bad node fails the
// whole file. A null tree passes, while a node without a class name does not.
bool VerifySceneTree(flatbuffers::Verifier& verifier, const SceneNodeTree* tree) {
    if (!tree) return true;
    if (!tree->classname()) return false;
    if (gVerifyDepth >= CSLoader::kMaxNodeDepth) {
        LogSceneTooDeep("a scene file");
        return false;
    }
    const SceneDepthLevel level(gVerifyDepth);
    const OptionsData* data = tree->options() ? tree->options()->data() : nullptr;
    if (data) {
        const auto* table = reinterpret_cast<const flatbuffers::Table*>(data);
        const kelvstl::string className = tree->classname()->c_str();
        if (className == kProjectNodeClass) {
            if (!palostudio::ProjectNodeReader::getInstance()->verifyOptions(verifier, table)) return false;
        } else if (className == kSimpleAudioClass) {
            auto* reader = dynamic_cast<palostudio::NodeReaderProtocol*>(
                ObjectFactory::getInstance()->createObject(kComAudioReaderName));
            if (reader && !reader->verifyOptions(verifier, table)) return false;
        } else {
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
    // A name that cannot be resolved still yields a key, from its own spelling. Normalising folds
    // ui/../ui/a.csb into ui/a.csb without looking at the disk.
    return std::filesystem::path((path.empty() ? fileName : path).c_str()).lexically_normal().string().c_str();
}

} // namespace

// Made on first use and never deleted. Making it also registers the basic readers, which is why
// entry points that need nothing else from it still call this.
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

void CSLoader::setCustomPropertyPass(CustomPropertyPass pass) { gCustomPropertyPass = pass; }

void CSLoader::reportMiss(const char* what, const kelvstl::string& name) { ReportSceneMiss(what, name); }

void CSLoader::setMissReporter(MissReporter reporter, void* context) {
    gSceneMissReporter = reporter;
    gSceneMissContext = context;
}

bool CSLoader::verifySceneFile(const uint8_t* bytes, size_t size) {
    // Room for two 4-byte offsets, so 8 bytes, is the least accepted; the upper bound is the
    // largest buffer the flatbuffers library allows.
    if (!bytes || size < 2 * sizeof(flatbuffers::uoffset_t) || size >= FLATBUFFERS_MAX_BUFFER_SIZE) return false;
    flatbuffers::Verifier verifier(bytes, size, kMaxTableDepth, kMaxTables);
    if (!VerifySceneFileRootBuffer(verifier)) return false;
    // Counting starts at the depth the build has reached, so a nested file gets only the levels
    // that are left. With a limit of 10 and a build 7 deep, the file may add 3 levels; a node on a
    // fourth is refused. The old count is put back afterwards.
    const unsigned outer = gVerifyDepth;
    gVerifyDepth = getInstance()->mBuildDepth;
    const bool sound = VerifySceneTree(verifier, GetSceneFileRoot(bytes)->nodeTree());
    gVerifyDepth = outer;
    return sound;
}

// For a tree held inside another node's options: the caller's verifier and the running depth carry
// on, so such a tree counts towards the same limits. A null tree fails here, unlike in the walk
// itself.
bool CSLoader::verifyNodeTree(flatbuffers::Verifier& verifier, const SceneNodeTree* tree) {
    return tree && tree->Verify(verifier) && VerifySceneTree(verifier, tree);
}

// Chooses the format by the extension, which is compared exactly: hall.CSB gives null. Neither
// path is given a callback.
Node* CSLoader::createNode(const kelvstl::string& fileName) {
    CSLoader* loader = getInstance();
    const kelvstl::string extension = SceneFileExtension(fileName);
    if (extension == "csb") return loader->createNodeFromBinaryFile(fileName, NodeLoadCallback());
    if (extension == "json" || extension == "ExportJson") return loader->createNodeFromJsonFile(fileName);
    return nullptr;
}

Node* CSLoader::createNodeWithCallback(const kelvstl::string& fileName, const NodeLoadCallback& callback) {
    CSLoader* loader = getInstance();
    if (SceneFileExtension(fileName) != "csb") return nullptr;
    Node* root = loader->createNodeFromBinaryFile(fileName, callback);
    // The build itself calls back for attached children only, so the root gets its call here, last
    // of all. It is null when the file was refused.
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

// Must be given bytes that passed verifySceneFile, since the tables are read here with no further
// check. The sheets are loaded before the tree, so that their frames are there when the nodes are
// made.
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
            // Noted once per sheet for the deferred part being built, so that releaseContent knows
            // which sheets came with the part.
            if (mSheetLog && std::find(mSheetLog->begin(), mSheetLog->end(), name) == mSheetLog->end()) mSheetLog->push_back(name);
        }
    }
    return buildNodeFromTree(root->nodeTree(), callback);
}

Action* CSLoader::createTimeline(const kelvstl::string& fileName) {
    // Called for its registrations alone, in case nothing has been loaded yet.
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

// A missing file gives an empty node, so the caller still has something to place, but a damaged
// one gives null.
Node* CSLoader::createNodeFromBinaryFile(const kelvstl::string& fileName, const NodeLoadCallback& callback) {
    const FileUtils::MissMemo memo;
    const Data data = ReadSceneBytes(fileName, false);
    if (data.isNull()) return Node::create();
    if (!verifySceneFile(data.getBytes(), static_cast<size_t>(data.getSize()))) {
        palo2d::log("Scene loader: %s is damaged", fileName.c_str());
        return nullptr;
    }
    // The file counts as open while its tree is built, which is how buildNestedFile notices a file
    // that places itself, directly or through others.
    mOpenFiles.push_back(SceneFileKey(fileName));
    Node* node = buildNodeFromTree(GetSceneFileRoot(data.getBytes())->nodeTree(), callback);
    mOpenFiles.pop_back();
    return node;
}

// An empty, refused or missing name yields an empty node, so the placing node's options still have
// a target. A file that nests itself or fails verification sets refused and yields null, which
// leaves the node out. The timeline is made from the same bytes after the tree, but not started:
// the caller does that once it has finished setting up the node.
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
    // The whole chain is searched, not just its last entry: when a.csb places b.csb and that
    // places a.csb, the second a.csb is caught.
    if (std::find(mOpenFiles.begin(), mOpenFiles.end(), key) != mOpenFiles.end()) {
        palo2d::log("Scene loader: %s nests itself; the nested copy is left out", fileName.c_str());
        *refused = true;
        return nullptr;
    }
    // A file nested many times in one build (the rows of a list, the squares of a board) is read
    // and verified once for the build. A verification holds for the depth it was made at and any
    // shallower one; deeper, the file is verified again against what is left of the limit.
    std::shared_ptr<const Data> bytes;
    const auto known = mBuildFiles.find(key);
    // A file verified at depth 5 is used as it is at depth 5 or 3. At depth 8 fewer levels remain,
    // so it takes the other branch, which checks the kept bytes again without a second read.
    if (known != mBuildFiles.end() && mBuildDepth <= known->second.verifiedDepth) {
        bytes = known->second.bytes;
    } else {
        auto read = std::make_shared<const Data>(known != mBuildFiles.end() ? *known->second.bytes : ReadSceneBytes(fileName, true));
        if (read->isNull()) {
            ReportSceneMiss("missing nested file", fileName);
            return Node::create();
        }
        if (!verifySceneFile(read->getBytes(), static_cast<size_t>(read->getSize()))) {
            palo2d::log("Scene loader: nested file %s is damaged", fileName.c_str());
            *refused = true;
            return nullptr;
        }
        // Stored only after the check passed, so unverified bytes never enter the map, and the
        // depth kept is the deepest that passed.
        mBuildFiles[key] = BuildFile{read, mBuildDepth};
        // Shared ownership keeps the bytes valid while the tree and the timeline are read from
        // them, whatever happens to the map meanwhile.
        bytes = std::move(read);
    }
    const Data& data = *bytes;
    mOpenFiles.push_back(key);
    Node* node = buildFromVerifiedData(data, callback);
    mOpenFiles.pop_back();
    if (node && gSceneTimelineSource) *timeline = gSceneTimelineSource->createActionFromBinaryData(data, fileName);
    return node;
}

// Stores only the name and the speed; the file is not opened until buildDeferredNestedFile is
// given this node.
DeferredNestedFile* DeferredNestedFile::create(const kelvstl::string& fileName, float innerActionSpeed) {
    auto* node = new (std::nothrow) DeferredNestedFile();
    if (!node) return nullptr;
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->mFileName = fileName;
    node->mInnerActionSpeed = innerActionSpeed;
    node->autorelease();
    return node;
}

// Undoes buildDeferredNestedFile, after which the part can be built again. On a part without
// content it does nothing.
void DeferredNestedFile::releaseContent() {
    Node* content = mContent;
    if (!content) return;
    // The pointer is cleared and the name taken back before the removal, because taking the child
    // out may destroy it.
    mContent = nullptr;
    setName(content->getName());
    content->removeFromParentAndCleanup(true);
    // The sheets come after the content, whose sprites could otherwise still be using their
    // frames.
    if (SpriteFrameCache* frames = SpriteFrameCache::getInstance()) {
        for (const kelvstl::string& sheet : mSheets) frames->removeSpriteFramesFromFileIfUnused(sheet);
    }
}

// Puts a deferral rule in force for this object's lifetime; the outer rule waits in mOuter and
// comes back at the end. Such objects must therefore end in the reverse order of their making, as
// locals do.
CSLoader::DeferNestedFiles::DeferNestedFiles(NestedFileDeferral deferral) : mOuter(std::move(getInstance()->mDeferral)) {
    getInstance()->mDeferral = std::move(deferral);
}

CSLoader::DeferNestedFiles::~DeferNestedFiles() { getInstance()->mDeferral = std::move(mOuter); }

// Builds the content once and returns the same node from then on, until releaseContent. A null
// result leaves the part empty, so a later call tries again.
Node* CSLoader::buildDeferredNestedFile(DeferredNestedFile* part, const NodeLoadCallback& callback) {
    if (!part) return nullptr;
    if (part->mContent) return part->mContent;
    CSLoader* loader = getInstance();
    // Built as it would have been in place: none of the deferral's own rule reaches inside it.
    const DeferNestedFiles none{NestedFileDeferral()};
    Action* timeline = nullptr;
    bool refused = false;
    Node* content = nullptr;
    {
        const BuildFilesScope files(loader);
        const SceneDepthLevel level(loader->mBuildDepth);
        // The sheet log points at this part for the one build and is put back after it, so an
        // outer build's log gets none of these names. The part's list is emptied first, as an
        // earlier build may have filled it.
        kelvstl::vector<kelvstl::string>* const outerLog = loader->mSheetLog;
        part->mSheets.clear();
        loader->mSheetLog = &part->mSheets;
        content = loader->buildNestedFile(part->mFileName, callback, &timeline, &refused);
        loader->mSheetLog = outerLog;
    }
    if (!content) return nullptr;
    // A lookup by the nested node's name finds the built root, as it would in place.
    content->setName(part->getName());
    // Cleared so that the part, which stands above the content, is not the one a lookup finds;
    // releaseContent hands the name back.
    part->setName("");
    if (timeline && gSceneTimelineSource) gSceneTimelineSource->runPausedAtStart(content, timeline, part->mInnerActionSpeed);
    // The root fills the node that stands in its place, which carries the nested node's own
    // options, and follows its size from then on.
    content->setPosition(Vec2::ZERO);
    part->addChild(content);
    if (ui::LayoutComponent* layout = ui::LayoutComponent::bindToNode(content)) {
        layout->setUsingPercentContentSize(true);
        // 1.0 is the whole of the parent's size, so in a part of 300 by 200 the root becomes 300
        // by 200.
        layout->setPercentContentSize(Vec2(1.0f, 1.0f));
        layout->refreshLayout();
    }
    // Set before the callback runs, so a call for the same part from inside it returns this node
    // instead of building a second one.
    part->mContent = content;
    if (callback) callback(content);
    return content;
}

CSLoader::BuildFilesScope::~BuildFilesScope() {
    // The files are kept for one build only: the next one reads them afresh, as a download may
    // have replaced them in between.
    if (mLoader->mBuildDepth == 0) mLoader->mBuildFiles.clear();
}

Node* CSLoader::buildNodeFromTreeWithoutCallback(const SceneNodeTree* tree) {
    return buildNodeFromTree(tree, NodeLoadCallback());
}

// Makes one node by its class, then builds and attaches its children. Null means that the node is
// left out with its whole subtree; a parent's loop then goes on with the next sibling.
Node* CSLoader::buildNodeFromTree(const SceneNodeTree* tree, const NodeLoadCallback& callback) {
    if (!tree) return nullptr;
    // A verified tree stays within the limit; a nested file is verified from the depth it is
    // placed at, so this holds only for a tree handed in from elsewhere.
    if (mBuildDepth >= kMaxNodeDepth) {
        LogSceneTooDeep("a scene");
        return nullptr;
    }
    // Made before the level, so that it ends after it: the outermost one sees the build's end.
    const BuildFilesScope files(this);
    const SceneDepthLevel level(mBuildDepth);
    // Every text of a scene names its font, found or not: a name missing from the package is
    // searched for once per build.
    const FileUtils::MissMemo memo;
    const kelvstl::string className = tree->classname() ? tree->classname()->c_str() : "";
    const OptionsData* data = tree->options() ? tree->options()->data() : nullptr;
    const auto* options = reinterpret_cast<const flatbuffers::Table*>(data);
    Node* node = nullptr;
    bool pushedHandler = false;

    if (className == kProjectNodeClass) {
        palostudio::ProjectNodeReader* reader = palostudio::ProjectNodeReader::getInstance();
        const auto* table = reinterpret_cast<const ProjectNodeOptionsTable*>(data);
        const kelvstl::string fileName = table && table->fileName() ? table->fileName()->c_str() : "";
        const float speed = table ? table->innerActionSpeed() : 0.0f;
        // Only the files the top-level file places itself: a file nested deeper is built with
        // the part that holds it.
        DeferredNestedFile* deferred = nullptr;
        // A count of 1 means that only the top-level file is open. Empty and refused names are not
        // deferred but go to buildNestedFile, which handles them.
        if (mDeferral && mOpenFiles.size() == 1 && !fileName.empty() && FileUtils::isConfinedName(fileName)) {
            deferred = DeferredNestedFile::create(fileName, speed);
            // The options go on before the rule is asked, so that it can judge the part as it will
            // stand. If the rule declines, the part is simply dropped, being autoreleased, and the
            // file is built in place.
            if (deferred) reader->applyOptions(deferred, options);
            if (deferred && !mDeferral(*deferred, fileName)) deferred = nullptr;
        }
        if (deferred) {
            node = deferred;
        } else {
            Action* timeline = nullptr;
            bool refused = false;
            node = buildNestedFile(fileName, callback, &timeline, &refused);
            if (!node) return nullptr;
            // The placing node's options are applied after the file is built, so they go over what
            // the file's root set for itself; the timeline starts only then.
            reader->applyOptions(node, options);
            if (timeline && gSceneTimelineSource) gSceneTimelineSource->runPausedAtStart(node, timeline, speed);
        }
    } else if (className == kTabItemClass) {
        return nullptr;
    } else if (className == kSimpleAudioClass) {
        // A plain node carrying the audio component, named as the game's scripts look it up.
        node = Node::create();
        if (!node) return nullptr;
        Ref* made = ObjectFactory::getInstance()->createObject(kComAudioReaderName);
        auto* reader = dynamic_cast<palostudio::NodeReaderProtocol*>(made);
        auto* components = dynamic_cast<palostudio::ComponentReaderProtocol*>(made);
        Component* audio = components ? components->createComponent(options) : nullptr;
        if (audio) {
            audio->setName(kAudioComponentName);
            node->addComponent(audio);
        } else {
            ReportSceneMiss("no audio component", kSimpleAudioClass);
        }
        if (reader) reader->applyOptions(node, options);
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
            // Uses the handler in force before this node is pushed below, so a widget that is
            // itself a handler binds its own callback to the handler enclosing it. With no handler
            // nothing is bound.
            bindCallback(widget->getCallbackName(), widget->getCallbackType(), widget, mCurrentHandler);
        }
        if (dynamic_cast<palostudio::WidgetCallBackHandlerProtocol*>(node)) {
            // The stack holds its own reference, released in popHandler, so the node cannot go
            // away while its children bind to it.
            node->retain();
            mHandlerStack.push_back(node);
            mCurrentHandler = node;
            pushedHandler = true;
        }
    }

    if (const auto* children = tree->children()) {
        // Each child but the first cascades the node's colour and opacity into itself alone, the
        // node's whole subtree once at the end (palo/scene/ChildOnlyCascade.h): for the nodes whose
        // cascade is the plain one, into their children (a bone's goes to its skins only).
        const bool plainCascade = dynamic_cast<ui::Widget*>(node) || dynamic_cast<Sprite*>(node) || typeid(*node) == typeid(Node);
        std::optional<ChildOnlyCascade> childOnly;
        // Entered for widgets, sprites and nodes of exactly the type Node; another derived type
        // keeps the ordinary cascade for each child. The object ends with this block, once the
        // last child is attached.
        if (plainCascade) childOnly.emplace(node);
        for (const SceneNodeTree* childTree : *children) {
            Node* child = buildNodeFromTree(childTree, callback);
            if (!child) continue;
            attachChild(node, child, childTree);
            // Called once the child is attached and its own subtree is built, so deeper nodes get
            // their call before the ones above them.
            if (callback) callback(child);
        }
    }
    if (pushedHandler) popHandler();
    return node;
}

// Chooses how to place a child by the parent's kind. A page view takes only layouts and a list
// view only widgets; children of another kind are built but not attached.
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
    // The tree entry is asked for the class, since the built node no longer tells that it came
    // from a nested file.
    if (childTree && childTree->classname() && childTree->classname()->str() == kProjectNodeClass) {
        // A nested file placed under a plain parent follows the parent's size.
        if (ui::LayoutComponent* layout = ui::LayoutComponent::bindToNode(child)) {
            layout->setPercentWidthEnabled(true);
            layout->setPercentHeightEnabled(true);
            layout->refreshLayout();
        }
    }
}

// The current handler moves to the one below before the release, which may destroy the node, so
// mCurrentHandler never points at a handler already let go. The stack must not be empty.
void CSLoader::popHandler() {
    Node* handler = mHandlerStack.back();
    mHandlerStack.pop_back();
    mCurrentHandler = mHandlerStack.empty() ? nullptr : mHandlerStack.back();
    handler->release();
}

// Looks the name up in the handler by callback type and sets what it finds on the widget. False
// leaves the widget as it was: there was no handler, no name or no widget, the type is unknown or
// the handler does not have the name.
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

// The result is not looked up again, so LabelAtlas gives TextAtlas and stops there. Names outside
// the table come back unchanged.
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

// --- JSON scene files -------------------------------------------------------------------------

namespace palo2d {

namespace {

using Zazi::Json::JsonDomNode;

// Holds the legacy names beside the current ones, since isWidgetClassName tests a name as it
// stands in the file, before getGuiClassName turns Panel into Layout.
const char* const kJsonWidgetClasses[] = {"LabelAtlas", "LabelBMFont", "Panel",    "Button",     "CheckBox", "ImageView",
                                          "TextAtlas",  "TextBMFont",  "Text",     "LoadingBar", "TextField", "Slider",
                                          "Layout",     "ScrollView",  "ListView", "PageView",   "Widget",    "Label"};

// Options values as the scene keys store them: numbers read as floats, integers as integers.
float JsonSceneFloat(const JsonDomNode& options, const char* key, float fallback) {
    return palostudio::JsonValueHelper::getInstance()->getFloatValue(options, key, fallback);
}
int JsonSceneInt(const JsonDomNode& options, const char* key, int fallback) {
    return palostudio::JsonValueHelper::getInstance()->getIntValue(options, key, fallback);
}
bool JsonSceneBool(const JsonDomNode& options, const char* key, bool fallback) {
    return palostudio::JsonValueHelper::getInstance()->getBoolValue(options, key, fallback);
}
kelvstl::string JsonSceneText(const JsonDomNode& options, const char* key) {
    const char* text = palostudio::JsonValueHelper::getInstance()->getStringValue(options, key, "");
    return text ? kelvstl::string(text) : kelvstl::string();
}
// Colour and opacity integers are held to a byte: 300 is full, not the 44 of its low bits.
uint8_t JsonSceneByte(const JsonDomNode& options, const char* key) {
    // An absent key reads as 255, full opacity or an untinted channel, and a negative value is
    // held at 0.
    return static_cast<uint8_t>(std::clamp(JsonSceneInt(options, key, 255), 0, 255));
}

// Writes just the values that are not zero, so a stored 0 leaves what the node has. loadJsonWidget
// calls this after the widget's reader, so values given here go over the reader's.
void ApplyJsonSkews(Node* node, const JsonDomNode& options) {
    const float rotationSkewX = JsonSceneFloat(options, "rotationSkewX", 0.0f);
    if (rotationSkewX != 0.0f) node->setRotationSkewX(rotationSkewX);
    const float rotationSkewY = JsonSceneFloat(options, "rotationSkewY", 0.0f);
    if (rotationSkewY != 0.0f) node->setRotationSkewY(rotationSkewY);
    const float skewX = JsonSceneFloat(options, "skewX", 0.0f);
    if (skewX != 0.0f) node->setSkewX(skewX);
    const float skewY = JsonSceneFloat(options, "skewY", 0.0f);
    if (skewY != 0.0f) node->setSkewY(skewY);
}

void ApplyJsonActionTag(Node* node, const JsonDomNode& options) {
    // A node without an actionTag key gets a record too, with tag 0. The record takes the node's
    // user object slot, replacing whatever was set there.
    node->setUserObject(palostudio::timeline::ActionTimelineData::create(JsonSceneInt(options, "actionTag", 0)));
}

// The keys every plain node of a JSON scene shares, in their order.
void ApplyJsonNodeOptions(Node* node, const JsonDomNode& options) {
    const float x = JsonSceneFloat(options, "x", 0.0f);
    const float y = JsonSceneFloat(options, "y", 0.0f);
    // Both are set when either differs from 0, so a file with y 40 and no x gives (0, 40).
    if (x != 0.0f || y != 0.0f) node->setPosition(Vec2(x, y));
    const float scaleX = JsonSceneFloat(options, "scaleX", 1.0f);
    if (scaleX != 1.0f) node->setScaleX(scaleX);
    const float scaleY = JsonSceneFloat(options, "scaleY", 1.0f);
    if (scaleY != 1.0f) node->setScaleY(scaleY);
    const float rotation = JsonSceneFloat(options, "rotation", 0.0f);
    if (rotation != 0.0f) node->setRotation(rotation);
    ApplyJsonSkews(node, options);
    const float anchorX = JsonSceneFloat(options, "anchorPointX", 0.5f);
    const float anchorY = JsonSceneFloat(options, "anchorPointY", 0.5f);
    // A file that gives (0.5, 0) sets the pair, while one without either key leaves the anchor the
    // node already has.
    if (anchorX != 0.5f || anchorY != 0.5f) node->setAnchorPoint(Vec2(anchorX, anchorY));
    const float width = JsonSceneFloat(options, "width", 0.0f);
    const float height = JsonSceneFloat(options, "height", 0.0f);
    if (width != 0.0f || height != 0.0f) node->setContentSize(Size(width, height));
    const int zOrder = JsonSceneInt(options, "ZOrder", 0);
    if (zOrder != 0) node->setLocalZOrder(zOrder);
    // The format stores only visible nodes' flag: a node without it is hidden.
    if (!JsonSceneBool(options, "visible", false)) node->setVisible(false);
    const uint8_t opacity = JsonSceneByte(options, "opacity");
    if (opacity != 255) node->setOpacity(opacity);
    // A missing channel is 255, so a file with only colorR 0 gives (0, 255, 255).
    const Color3B color(JsonSceneByte(options, "colorR"), JsonSceneByte(options, "colorG"), JsonSceneByte(options, "colorB"));
    if (color.r != 255 || color.g != 255 || color.b != 255) node->setColor(color);
    // Written without a comparison, unlike most keys above, so a missing tag sets 0.
    node->setTag(JsonSceneInt(options, "tag", 0));
    ApplyJsonActionTag(node, options);
}

// A name from a JSON file under the file's folder, or "" when the name would leave the roots.
kelvstl::string JsonScenePath(const kelvstl::string& folder, const kelvstl::string& name, const char* what) {
    if (!FileUtils::isConfinedName(name)) {
        ReportSceneMiss(what, name);
        return kelvstl::string();
    }
    return folder + name;
}

} // namespace

bool CSLoader::isWidgetClassName(const kelvstl::string& className) {
    for (const char* name : kJsonWidgetClasses) {
        if (className == name) return true;
    }
    return false;
}

// Picks the reader by the widget's actual type, so a game's own widget gets the reader of the
// built-in class it derives from. Null gives an empty name, and a widget of none of these kinds
// gives WidgetReader.
kelvstl::string CSLoader::getWidgetReaderName(const ui::Widget* widget) {
    if (!widget) return kelvstl::string();
    // Most derived first: a page view is a list view and a list view a layout.
    if (dynamic_cast<const ui::Button*>(widget)) return "ButtonReader";
    if (dynamic_cast<const ui::CheckBox*>(widget)) return "CheckBoxReader";
    if (dynamic_cast<const ui::ImageView*>(widget)) return "ImageViewReader";
    if (dynamic_cast<const ui::TextAtlas*>(widget)) return "TextAtlasReader";
    if (dynamic_cast<const ui::TextBMFont*>(widget)) return "TextBMFontReader";
    if (dynamic_cast<const ui::Text*>(widget)) return "TextReader";
    if (dynamic_cast<const ui::LoadingBar*>(widget)) return "LoadingBarReader";
    if (dynamic_cast<const ui::Slider*>(widget)) return "SliderReader";
    if (dynamic_cast<const ui::TextField*>(widget)) return "TextFieldReader";
    if (dynamic_cast<const ui::PageView*>(widget)) return "PageViewReader";
    if (dynamic_cast<const ui::ListView*>(widget)) return "ListViewReader";
    if (dynamic_cast<const ui::Layout*>(widget)) return "LayoutReader";
    return "WidgetReader";
}

bool CSLoader::isOpenFile(const kelvstl::string& fileName) const {
    return std::find(mOpenFiles.begin(), mOpenFiles.end(), SceneFileKey(fileName)) != mOpenFiles.end();
}

// Sets the folder, loads the sheets and then builds the tree, in that order, as the tree's sprites
// use both. Null comes from a file that nests itself, a text without a root object or a root node
// that cannot be built.
Node* CSLoader::createNodeFromJsonFile(const kelvstl::string& fileName) {
    const FileUtils::MissMemo memo;
    if (isOpenFile(fileName)) {
        palo2d::log("Scene loader: %s nests itself; the nested copy is left out", fileName.c_str());
        return nullptr;
    }
    const size_t slash = fileName.rfind('/');
    // The slash is kept: ui/hall/main.json gives ui/hall/, so names can be added straight on. A
    // bare file name gives an empty folder.
    mJsonPath = slash == kelvstl::string::npos ? kelvstl::string() : kelvstl::string(fileName.c_str(), slash + 1);
    palostudio::WidgetReader::setJsonFileDirectory(mJsonPath);
    FileUtils* files = FileUtils::getInstance();
    const kelvstl::string text = files ? files->getStringFromFile(fileName) : kelvstl::string();
    Zazi::GameFoundation::JsonUtil::JsonDocument document;
    Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
    const JsonDomNode* root = Zazi::GameFoundation::JsonUtil::GetRootObject(&document);
    const palostudio::JsonValueHelper* json = palostudio::JsonValueHelper::getInstance();
    // Set before the tree is built, because attachJsonChild compares it for each child.
    mEditorVersion = root ? JsonSceneText(*root, "palo2dVersion") : kelvstl::string();
    if (!root) return nullptr;

    const int sheets = json->getArrayCount(*root, "textures", 0);
    for (int i = 0; i < sheets; ++i) {
        const char* plist = json->getStringFromArray(*root, "textures", i, "");
        // The texturesPng list runs parallel to textures, matched by index. A missing texture name
        // is passed on as an empty path, but a refused one skips the sheet.
        const char* texture = json->getStringFromArray(*root, "texturesPng", i, "");
        const kelvstl::string plistPath = JsonScenePath(mJsonPath, plist ? plist : "", "refused sprite sheet name");
        if (plistPath.empty()) continue;
        const kelvstl::string textureName = texture ? texture : "";
        const kelvstl::string texturePath =
            textureName.empty() ? kelvstl::string() : JsonScenePath(mJsonPath, textureName, "refused sprite sheet name");
        if (!textureName.empty() && texturePath.empty()) continue;
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, texturePath);
    }
    mOpenFiles.push_back(SceneFileKey(fileName));
    Node* node = buildJsonNode(json->getSubDictionary(*root, "nodeTree"));
    mOpenFiles.pop_back();
    // The timeline source gets the text itself under the file's name, whether or not a node came
    // out.
    if (gSceneTimelineSource) gSceneTimelineSource->loadJsonContent(fileName, text);
    return node;
}

// An object without a classname gives null, and its children are not visited. The sound components
// are listed in the options, but the children in the object itself.
Node* CSLoader::buildJsonNode(const JsonDomNode& object) {
    const palostudio::JsonValueHelper* json = palostudio::JsonValueHelper::getInstance();
    if (!json->hasMember(object, "classname")) return nullptr;
    // A tree deeper than any scene, nested files counted in, is a damaged or crafted file; its
    // deep part is left out.
    if (mBuildDepth >= kMaxNodeDepth) {
        LogSceneTooDeep("a JSON scene");
        return nullptr;
    }
    const SceneDepthLevel level(mBuildDepth);
    const JsonDomNode& options = json->getSubDictionary(object, "options");
    Node* node = loadJsonNode(JsonSceneText(object, "classname"), options);
    if (!node) return nullptr;

    const int components = json->getArrayCount(options, "components", 0);
    for (int i = 0; i < components; ++i) {
        const JsonDomNode& component = json->getArrayItem(options, "components", i);
        if (!json->hasMember(component, "componentType")) continue;
        const kelvstl::string type = JsonSceneText(component, "componentType");
        if (type != kJsonAudioComponentType) {
            ReportSceneMiss("no component loader", type);
            continue;
        }
        auto* reader = dynamic_cast<palostudio::ComponentReaderProtocol*>(ObjectFactory::getInstance()->createObject(kComAudioReaderName));
        Component* audio = reader ? reader->createComponentFromJson(component) : nullptr;
        // Without the component class the node stands without its sound.
        if (audio) node->addComponent(audio);
        else ReportSceneMiss("no component class", type);
    }
    const int children = json->getArrayCount(object, "children", 0);
    for (int i = 0; i < children; ++i) {
        Node* child = buildJsonNode(json->getArrayItem(object, "children", i));
        if (child) attachJsonChild(node, child);
    }
    return node;
}

// Places a child by the same rules as attachChild for page and list views, and otherwise shifts it
// first where the file measured from the parent's anchor.
void CSLoader::attachJsonChild(Node* node, Node* child) {
    if (auto* pageView = dynamic_cast<ui::PageView*>(node)) {
        if (auto* page = dynamic_cast<ui::Layout*>(child)) pageView->addPage(page);
        return;
    }
    if (auto* listView = dynamic_cast<ui::ListView*>(node)) {
        if (auto* item = dynamic_cast<ui::Widget*>(child)) listView->pushBackCustomItem(item);
        return;
    }
    auto* widgetChild = dynamic_cast<ui::Widget*>(child);
    auto* widgetParent = dynamic_cast<ui::Widget*>(node);
    // Files of older editors place a widget's children from the parent's anchor point.
    if (mEditorVersion != "3.x" && widgetChild && widgetParent && !dynamic_cast<ui::Layout*>(node)) {
        const Vec2 anchor = widgetParent->getAnchorPoint();
        // For a parent of 200 by 100 with anchor (0.5, 0.5) this is (100, 50), so a child stored
        // at (10, -20) ends at (110, 30). Layouts are left out of the shift, as are files marked
        // 3.x.
        const Vec2 anchorInPoints(widgetParent->getContentSize().width * anchor.x, widgetParent->getContentSize().height * anchor.y);
        if (widgetChild->getPositionType() == ui::Widget::PositionType::PERCENT) {
            const Vec2 percent = widgetChild->getPositionPercent();
            // Percent positions are shifted in their own unit: (0.1, 0) under an anchor of (0.5,
            // 0.5) becomes (0.6, 0.5).
            widgetChild->setPositionPercent(Vec2(percent.x + anchor.x, percent.y + anchor.y));
        }
        const Vec2 position = widgetChild->getPosition();
        widgetChild->setPosition(Vec2(position.x + anchorInPoints.x, position.y + anchorInPoints.y));
    }
    node->addChild(child);
}

// Makes a node by its JSON class and applies the keys that class takes. Null leaves the node out
// together with its children. File names from the options are checked before a file is opened by
// them, and an unknown class is reported as a miss.
Node* CSLoader::loadJsonNode(const kelvstl::string& className, const JsonDomNode& options) {
    if (className == "Node") {
        Node* node = Node::create();
        if (node) ApplyJsonNodeOptions(node, options);
        return node;
    }
    if (className == "SubGraph") {
        const kelvstl::string fileName = JsonSceneText(options, "fileName");
        Node* node = nullptr;
        // An empty name stands for a plain node. A refused or self-nesting name leaves node null,
        // so the whole entry is dropped.
        if (fileName.empty()) {
            node = Node::create();
        } else if (!FileUtils::isConfinedName(fileName)) {
            ReportSceneMiss("refused nested file name", fileName);
        } else if (isOpenFile(fileName)) {
            palo2d::log("Scene loader: %s nests itself; the nested copy is left out", fileName.c_str());
        } else {
            // The extension decides here again, so a JSON scene may nest binary files as well as
            // JSON ones.
            node = createNode(fileName);
        }
        if (node) ApplyJsonNodeOptions(node, options);
        return node;
    }
    if (className == "Sprite") {
        Sprite* sprite = nullptr;
        if (palostudio::JsonValueHelper::getInstance()->hasMember(options, "fileName")) {
            const kelvstl::string name = JsonSceneText(options, "fileName");
            // A loaded frame of that name wins over a file. With neither, the empty sprite made
            // below still takes the options, so the children keep their parent.
            if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
                sprite = Sprite::createWithSpriteFrame(frame);
            } else if (FileUtils::isConfinedName(name)) {
                sprite = Sprite::createWithName(mJsonPath + name);
            }
        }
        if (!sprite) sprite = Sprite::create();
        if (!sprite) return nullptr;
        ApplyJsonNodeOptions(sprite, options);
        if (JsonSceneBool(options, "flipX", false)) sprite->setFlippedX(true);
        if (JsonSceneBool(options, "flipY", false)) sprite->setFlippedY(true);
        return sprite;
    }
    if (className == "Particle") {
        const kelvstl::string plist = JsonSceneText(options, "plistFile");
        if (!FileUtils::isConfinedName(plist)) {
            ReportSceneMiss("refused particle file name", plist);
            return nullptr;
        }
        ParticleSystemQuad* particles = ParticleSystemQuad::create(plist);
        if (!particles) return nullptr;
        particles->setTotalParticles(JsonSceneInt(options, "particleNum", 0));
        ApplyJsonNodeOptions(particles, options);
        return particles;
    }
    if (className == "TMXTiledMap") {
        // A tile map takes none of the common keys. Its names are data: they stay inside the roots.
        const kelvstl::string tmxFile = JsonSceneText(options, "tmxFile");
        // A map file wins over embedded text. The text form needs its resource folder as well, and
        // nothing is built without both.
        if (!tmxFile.empty()) {
            if (FileUtils::isConfinedName(tmxFile)) return TMXTiledMap::create(tmxFile);
            ReportSceneMiss("refused tile map name", tmxFile);
            return nullptr;
        }
        const kelvstl::string tmxText = JsonSceneText(options, "tmxString");
        const kelvstl::string resourcePath = JsonSceneText(options, "resourcePath");
        if (tmxText.empty() || resourcePath.empty()) return nullptr;
        if (!FileUtils::isConfinedName(resourcePath)) {
            ReportSceneMiss("refused tile map folder", resourcePath);
            return nullptr;
        }
        return TMXTiledMap::createWithXML(tmxText, resourcePath);
    }
    if (isWidgetClassName(className)) return loadJsonWidget(options);
    ReportSceneMiss("no loader", className);
    return nullptr;
}

Node* CSLoader::loadJsonWidget(const JsonDomNode& options) {
    // The class comes from the options and not from the object, so an entry whose outer class is
    // Widget can name a custom class here.
    const kelvstl::string className = JsonSceneText(options, "classname");
    ObjectFactory* factory = ObjectFactory::getInstance();
    ui::Widget* widget = nullptr;
    palostudio::WidgetReaderProtocol* reader = nullptr;
    bool custom = false;
    if (isWidgetClassName(className)) {
        const kelvstl::string guiName = getGuiClassName(className);
        widget = dynamic_cast<ui::Widget*>(factory->createObject(guiName));
        reader = dynamic_cast<palostudio::WidgetReaderProtocol*>(factory->createObject(guiName + "Reader"));
    } else if (dynamic_cast<ui::Widget*>(factory->createObject(className))) {
        // A custom widget class: the first object only tells that it is one.
        widget = dynamic_cast<ui::Widget*>(factory->createObject(className));
        reader = dynamic_cast<palostudio::WidgetReaderProtocol*>(factory->createObject(getWidgetReaderName(widget)));
        custom = widget && reader;
    }
    if (!widget) {
        ReportSceneMiss("no widget class", className);
        return nullptr;
    }
    // Without a reader the widget is still returned, with its own defaults and the skews and
    // action tag set below.
    if (reader) reader->applyJsonProperties(widget, options);
    else ReportSceneMiss("no reader", className);
    if (custom) {
        const kelvstl::string customProperty = JsonSceneText(options, "customProperty");
        // The pass runs for custom classes even when the text is empty; without a pass, a miss is
        // reported only when there was text to hand over.
        if (gCustomPropertyPass) gCustomPropertyPass(className, widget, customProperty);
        else if (!customProperty.empty()) ReportSceneMiss("no custom widget reader", className);
    }
    ApplyJsonSkews(widget, options);
    ApplyJsonActionTag(widget, options);
    return widget;
}

} // namespace palo2d
