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

class CSLoader {
public:
    using NodeLoadCallback = std::function<void(Ref*)>;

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
