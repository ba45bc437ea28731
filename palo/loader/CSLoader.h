#pragma once
// The process-wide scene loader: builds the node tree stored in a binary scene file, binds the
// callbacks its widgets name to the nearest enclosing screen class, attaches every child, and
// hands the file's timeline to the timeline cache.
//
// Scene files are outside data once downloads can replace them. Every buffer, nested files
// included, is verified whole before any table of it is read (a damaged one gives null and a log
// line); a file that nests itself, directly or through others, is refused; nested names resolve
// only inside the asset roots. Main thread only; builds nest but never run side by side.
#include "palo/runtime/Data.h"
#include "palo/scene/Node.h"
#include "runtime/kelvstl/containers.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace palo2d {

class Action;
class Node;
class Ref;

namespace ui {
class Widget;
}

} // namespace palo2d

namespace Zazi::Json {
class JsonDomNode;
}

namespace palostudio::scenefile {
struct SceneNodeTree;
}

namespace flatbuffers {
class Verifier;
}

namespace palo2d {

// The node that stands in for a nested scene file its build left for later (CSLoader's
// DeferNestedFiles): it carries the nested node's options (name, place, size, visibility) as a
// nested file that is missing does, and the file's name and timeline speed, and the file's tree
// is built into it as its one child when CSLoader::buildDeferredNestedFile is asked for it. The
// built root then takes the node's name (the node goes unnamed until the tree is let go), so that
// a lookup by that name finds what it would have found in place.
class DeferredNestedFile : public Node {
public:
    static DeferredNestedFile* create(const kelvstl::string& fileName, float innerActionSpeed);

    const kelvstl::string& getFileName() const { return mFileName; }
    float getInnerActionSpeed() const { return mInnerActionSpeed; }
    // The nested file's root once built, null before (and after it is let go).
    Node* getContent() const { return mContent; }
    // The sprite sheets the built tree's files list, in the order they were asked for.
    const kelvstl::vector<kelvstl::string>& getSheets() const { return mSheets; }
    // Removes the built tree (its actions stopped), then each of its sheets that nothing holds
    // any more (SpriteFrameCache::removeSpriteFramesFromFileIfUnused); the next build makes the
    // tree anew and loads them again.
    void releaseContent();

private:
    friend class CSLoader;
    kelvstl::string mFileName;
    float mInnerActionSpeed = 0.0f;
    Node* mContent = nullptr;
    kelvstl::vector<kelvstl::string> mSheets;
};

class CSLoader {
public:
    using NodeLoadCallback = std::function<void(Ref*)>;

    // Asked, for each nested file placed directly in the top-level file being built, with the
    // node that would stand in for it (its options applied) and the file's name: true leaves the
    // file unbuilt, its sprite sheets unloaded and its nodes unannounced until the caller builds
    // it with buildDeferredNestedFile.
    using NestedFileDeferral = std::function<bool(const Node& placeholder, const kelvstl::string& fileName)>;
    // The rule holds for the builds started while the scope lives (main thread, one at a time).
    class DeferNestedFiles {
    public:
        explicit DeferNestedFiles(NestedFileDeferral deferral);
        ~DeferNestedFiles();
        DeferNestedFiles(const DeferNestedFiles&) = delete;
        DeferNestedFiles& operator=(const DeferNestedFiles&) = delete;

    private:
        NestedFileDeferral mOuter;
    };
    // Builds a deferred nested file into its node, as its build would have: its sheets loaded,
    // each node passed to the callback (the root last), its timeline run paused at its start at
    // the stored speed; the root takes the node's size. The root, or null when the file was
    // refused (damaged, nesting itself); a missing file gives an empty node, as in a build. Asked
    // again while the tree stands, it answers that tree.
    static Node* buildDeferredNestedFile(DeferredNestedFile* part, const NodeLoadCallback& callback);

    // The timeline cache sits above the loader and installs itself here; without it no scene has a
    // timeline. It reads the timeline part of the bytes it is given, which the loader has verified;
    // a file it reads by name itself it verifies first (verifySceneFile).
    class TimelineSource {
    public:
        virtual ~TimelineSource() = default;
        // New autoreleased copies of the file's timeline, or null.
        virtual Action* createActionFromBinaryFile(const kelvstl::string& fileName) = 0;
        virtual Action* createActionFromBinaryData(const Data& data, const kelvstl::string& fileName) = 0;
        // A nested file's node runs its timeline at the given speed, paused at its first frame.
        virtual void runPausedAtStart(Node* node, Action* timeline, float speed) = 0;
        // A JSON scene file's text, whose timeline the source caches under the file's name unless
        // it holds one already. A source that reads no JSON timelines keeps this one, which
        // caches nothing, so createTimeline gives null for such a file.
        virtual void loadJsonContent(const kelvstl::string& fileName, const kelvstl::string& text) {
            (void)fileName;
            (void)text;
        }
    };

    // The legacy UI sits above the loader and installs this pass: a game's widget class in a JSON
    // scene, read by the reader of the built-in class it derives from, then hears of its
    // "customProperty" text (empty when it has none) through it.
    using CustomPropertyPass = void (*)(const kelvstl::string& className, ui::Widget* widget, const kelvstl::string& customProperty);

    // What the loader could not build of a scene: a class without a reader, a nested file that is
    // missing or refused. The application installs one that reports asset misses.
    using MissReporter = void (*)(const char* what, const char* name, void* context);

    // The deepest nesting of tables a scene file may have, and the most tables it may hold. Tables
    // are counted as often as they are reached, so a tree whose children share one subtree many
    // times over cannot make the loader build more nodes than this.
    static constexpr unsigned kMaxTableDepth = 64;
    static constexpr unsigned kMaxTables = 100000;
    // The deepest a node may stand below the root of the scene being built, however its levels
    // nest: children, tab controls' containers (trees of their own inside an options table) and
    // nested files all count, one level each, across every file of the build. The verifier and
    // the builder both hold it, so no crafted nesting can run either one's recursion off the stack.
    static constexpr unsigned kMaxNodeDepth = kMaxTableDepth - 1;

    // Made at the first call, with the built-in readers registered with the object factory.
    static CSLoader* getInstance();

    static void setTimelineSource(TimelineSource* source);
    static void setCustomPropertyPass(CustomPropertyPass pass);
    static void setMissReporter(MissReporter reporter, void* context);
    // A reader tells what of a scene it could not build (logged, and told to the reporter).
    static void reportMiss(const char* what, const kelvstl::string& name);

    // "csb" files, and JSON scene files ("json" or "ExportJson"): the extension is the text after
    // the last '.', or the whole name; case counts. Null for any other.
    static Node* createNode(const kelvstl::string& fileName);
    // As createNode, then the callback once more with the root, whatever the build gave.
    static Node* createNodeWithCallback(const kelvstl::string& fileName, const NodeLoadCallback& callback);
    // A file given as bytes: its sprite sheets are loaded, then its tree is built; null for empty
    // or damaged bytes.
    static Node* createNodeFromData(const Data& data, const NodeLoadCallback& callback);
    static Action* createTimeline(const kelvstl::string& fileName);
    static Action* createTimelineFromData(const Data& data, const kelvstl::string& fileName);

    // True when the bytes are a sound scene file: the whole buffer within its bounds and limits, and
    // every options table sound as the type its reader reads. Its levels count from the depth of
    // the build in progress (none outside a build), so a nested file is held to what is left.
    static bool verifySceneFile(const uint8_t* bytes, size_t size);
    // True when a node tree inside a buffer being verified is sound, each node's options as its
    // reader reads them; readers whose tables hold trees of their own verify them with it.
    static bool verifyNodeTree(flatbuffers::Verifier& verifier, const palostudio::scenefile::SceneNodeTree* tree);

    // A JSON scene file: null when it is missing, does not parse or has no buildable root. Its
    // sprite sheets, nested files, images and particle files are names from data, opened only
    // inside the asset roots; a file that nests itself is refused.
    Node* createNodeFromJsonFile(const kelvstl::string& fileName);
    // The eighteen widget class names that JSON scene files read through the widget readers.
    static bool isWidgetClassName(const kelvstl::string& className);
    // The reader of a widget's nearest built-in class ("WidgetReader" for any other; "" for null).
    static kelvstl::string getWidgetReaderName(const ui::Widget* widget);
    // The editor version of the JSON scene file read last ("" before any).
    const kelvstl::string& getJsonEditorVersion() const { return mEditorVersion; }

    // A missing file gives a new empty node; a damaged one null.
    Node* createNodeFromBinaryFile(const kelvstl::string& fileName, const NodeLoadCallback& callback);
    // The tree must come from a verified buffer that stays alive for the call.
    Node* buildNodeFromTree(const palostudio::scenefile::SceneNodeTree* tree, const NodeLoadCallback& callback);
    Node* buildNodeFromTreeWithoutCallback(const palostudio::scenefile::SceneNodeTree* tree);
    // True when the handler had a callback of that kind and name and the widget got it.
    bool bindCallback(const kelvstl::string& callBackName, const kelvstl::string& callBackType, ui::Widget* widget,
                      Node* handler);
    // The current class name of a class that scene files name by an older one.
    kelvstl::string getGuiClassName(const kelvstl::string& name) const;

    // The handler that widgets built now bind to, and how many handlers are open.
    Node* getCurrentHandler() const { return mCurrentHandler; }
    size_t getHandlerDepth() const { return mHandlerStack.size(); }

private:
    CSLoader();

    Node* buildFromVerifiedData(const Data& data, const NodeLoadCallback& callback);
    Node* buildNestedFile(const kelvstl::string& fileName, const NodeLoadCallback& callback, Action** timeline,
                          bool* refused);
    void attachChild(Node* node, Node* child, const palostudio::scenefile::SceneNodeTree* childTree);
    void popHandler();
    bool isOpenFile(const kelvstl::string& fileName) const;
    Node* buildJsonNode(const Zazi::Json::JsonDomNode& object);
    Node* loadJsonNode(const kelvstl::string& className, const Zazi::Json::JsonDomNode& options);
    Node* loadJsonWidget(const Zazi::Json::JsonDomNode& options);
    void attachJsonChild(Node* node, Node* child);

    Node* mCurrentHandler = nullptr;
    NestedFileDeferral mDeferral;
    // While a deferred nested file is built: the sheets its files list.
    kelvstl::vector<kelvstl::string>* mSheetLog = nullptr;
    // Retained while on the stack, innermost last.
    kelvstl::vector<Node*> mHandlerStack;
    // The files whose trees are being built, outermost first: a nested file already here is a cycle.
    kelvstl::vector<kelvstl::string> mOpenFiles;
    // The folder of the JSON scene file being read (up to its last '/') and its editor version;
    // a nested JSON file replaces both for the rest of the outer file.
    kelvstl::string mJsonPath;
    kelvstl::string mEditorVersion;
    // The node levels open in the build in progress, across nested files, binary and JSON.
    unsigned mBuildDepth = 0;
    // The nested files read in the build in progress, by the name under which they count as open,
    // with the deepest level their verification holds for; emptied when the build ends.
    struct BuildFile {
        std::shared_ptr<const Data> bytes;
        unsigned verifiedDepth = 0;
    };
    kelvstl::hash_map<kelvstl::string, BuildFile> mBuildFiles;
    class BuildFilesScope {
    public:
        explicit BuildFilesScope(CSLoader* loader) : mLoader(loader) {}
        ~BuildFilesScope();
        BuildFilesScope(const BuildFilesScope&) = delete;
        BuildFilesScope& operator=(const BuildFilesScope&) = delete;

    private:
        CSLoader* mLoader;
    };
};

} // namespace palo2d
