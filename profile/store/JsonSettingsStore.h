#pragma once
// The game's settings and state database: named JSON containers, each one document read from a
// file of the Documents folder, the Caches storage folder or the application package, addressed
// with dotted keys whose first component names the container ("PlayerData.LevelData.CurrentXp").
//
// Keys are UTF-16 and zero-terminated; an operation's overload with a const char* key takes it as
// UTF-8 and otherwise does the same. Without a start node the first component names a container
// (ASCII letter case ignored) and the others walk members from its root object; with a start node
// every component names a member below it. There is no escape, quoting or array index syntax.
// Member names match ignoring ASCII letter case, and the first of several equal names wins.
//
// One store-wide recursive lock is held for every public operation, so the data-file hashing
// worker may use the store beside the main thread. Nodes handed out (FindNode, GetObject,
// GetArray) are only valid until their container is replaced or their member removed, and are
// read or changed by the caller outside the lock: callers on two threads must not share them.
#include "data/json/OutsideAmount.h"
#include "runtime/Futex.h"
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
class JsonDomObject;
class JsonDomArray;
class JsonDomDocument;
} // namespace Zazi::Json

namespace Zazi::GameFoundation::JsonUtil {
class StringJsonWriter;
}

namespace Zazi::RivoriApp {
class NetworkUserProfile;
}

class JsonSettingsStore {
public:
    // Told after a container was replaced from text and saved. The player record listens: the
    // first replacement after a social login earns its reward.
    class IReplacementListener {
    public:
        virtual ~IReplacementListener() = default;
        virtual void OnContainerReplaced(const char16_t* name) = 0;
    };
    // Process-wide, so that it outlives a store made afresh; not owned, null for none.
    static void SetReplacementListener(IReplacementListener* listener);
    static IReplacementListener* GetReplacementListener();

    // Sent on the game message server after a container file was saved, with a pointer to a
    // SavedFile, so that the cloud-save manager can keep the file out of the platform backup. Not
    // sent for the player and device settings files. The asset downloader sends it too for each
    // file it finishes, which lies in the downloads folder.
    static constexpr uint32_t kMessageContainerSaved = 263;
    // The file's name (UTF-8) and the folder it was written to, with its trailing '/': a
    // downloaded file and a saved container may bear the same name in their two folders.
    struct SavedFile {
        kelvstl::string mName;
        kelvstl::string mFolder;
    };
    // Sent on the game message server when a downloaded copy has replaced a container file,
    // with a pointer to the container's name (a C string), so that whoever read tables from
    // it reads them again.
    static constexpr uint32_t kMessageContainerReplaced = 791;

    // Files larger than this are refused: no settings file comes near it, and the raw buffer's
    // rounding must not wrap.
    static constexpr uint32_t kMaxContainerFileSize = 64u * 1024u * 1024u;
    // The first bytes of an encrypted container file as the store writes it: a file's form is
    // told by this mark, never by how its cipher happens to begin. Files written before the mark
    // (the cipher alone) still read.
    static constexpr char kEncryptedMark[] = "\x89VDSAVE\x1a";
    static constexpr uint32_t kEncryptedMarkSize = sizeof(kEncryptedMark) - 1;

    // One loaded document and its name. Owned by the store once added.
    class Container {
    public:
        // From the application allocator; null when it is out of memory.
        static void* operator new(size_t size) noexcept;
        static void operator delete(void* block) noexcept;

        // An empty container (no document, no buffer) named name; filled by ReadContainerFile.
        explicit Container(const char16_t* name);
        // A container parsed from UTF-16 JSON text. Text that does not convert or parse leaves
        // the container without a root object.
        Container(const char16_t* text, const char16_t* name);
        ~Container();
        Container(const Container&) = delete;
        Container& operator=(const Container&) = delete;

        // The document's first value when it is an object, else null.
        Zazi::Json::JsonDomObject* GetRoot() const;
        const kelvstl::string16& GetName() const { return mName; }

        Zazi::Json::JsonDomDocument* mDocument = nullptr;
        kelvstl::string16 mName;
        // The file's bytes, decrypted in place, followed by zero bytes up to the next multiple
        // of 32 (at least one); the 32-bit length of the buffer is stored in front of it.
        uint8_t* mRawBuffer = nullptr;
        // The UTF-8 text of a container built from text; empty for one read from a file.
        kelvstl::string mText;

    private:
        friend class JsonSettingsStore;
        // Parses mDocument from UTF-8 bytes that stay owned by the container.
        bool Parse(const char* text, size_t length);
        // Room for the file's bytes rounded up as above, zero-filled; false when out of memory.
        bool AllocateRawBuffer(uint32_t fileSize);
        uint32_t GetRawBufferSize() const;
    };

    using ContainerList = std::vector<Container*, kelvstl::allocator<Container*>>;

    JsonSettingsStore();
    ~JsonSettingsStore();
    JsonSettingsStore(const JsonSettingsStore&) = delete;
    JsonSettingsStore& operator=(const JsonSettingsStore&) = delete;

    // The process-wide store, created on first use from the application allocator.
    static JsonSettingsStore* GetInstance();
    // Destroys the process-wide store (at shutdown); the next GetInstance makes a new one.
    static void DestroyInstance();

    // ---- Containers and files ---------------------------------------------------------------

    // Loads the container of a relative path such as "Coefficients/GameplayCoefficients.json":
    // the file name from Documents, else from the Caches storage folder, else the whole relative
    // path under the package's "Assets/" folder. The container is named after the file name.
    // False when nothing was loaded; a package file that is not a JSON object is an error with
    // a log line and registers nothing.
    bool Load(const char16_t* relativePath);
    bool LoadFromDocumentsOrCaches(const char16_t* relativePath);
    bool LoadFromAssetFolder(const char16_t* relativePath);
    // Reads path (else fallback, when not empty) and registers it under the name of path,
    // replacing a container of the same name. Paths here are made by the program.
    bool LoadContainer(const char16_t* path, const char16_t* fallback, bool silent);
    // A new container read from the file, or null (missing, unreadable, too large, or not a JSON
    // object). The caller owns the result. Silent skips the log line for a file that cannot be
    // opened; a file that exists but does not read is always reported.
    Container* ReadContainerFile(const char16_t* path, const char16_t* name, bool silent);
    // Takes ownership of a container made with new: replaces the container of the same name
    // (which is destroyed) or appends.
    void AddContainer(Container* container);
    // The first container of that name, with its index in the list when wanted.
    Container* FindContainer(const char16_t* name, int32_t* outIndex = nullptr);
    // The root object of the container named by the key's first component, or null.
    Zazi::Json::JsonDomObject* GetRoot(const char16_t* key);
    // Writes the container's root object to Documents/<name>.json, encrypted unless told
    // otherwise, through a temporary file that replaces the old one only when complete. False
    // (with a log line) when there is nothing to write or the file could not be written. The
    // player record first keeps the file it replaces as <name>.json + kPreviousSaveSuffix.
    bool SaveContainer(const char16_t* name, bool encrypt = true);
    // The last good save of a container that keeps one sits beside its saved file under this
    // suffix, so that a saved file found damaged at the next start still has something to fall
    // back to. Only "PlayerData" keeps one: the record the player cannot get back otherwise.
    static constexpr char16_t kPreviousSaveSuffix[] = u".previous";
    static bool KeepsPreviousSave(const char16_t* name);
    // Deletes every ".json" file of the Documents tree except DeviceSettings.json,
    // DownloadedDataFiles.json, PlayerData.json and NarcSave.json at its top. Containers in memory
    // stay as they are. Answers the names of the files it removed from the folder's top, the
    // only ones a load reads there.
    std::vector<kelvstl::string16> DeleteDocumentFiles();

    // ---- Local file hashes and replacement from text ------------------------------------------

    // The MD5 of the container's text as the writer renders it, line feeds removed, as 32
    // lowercase hexadecimal digits; recorded under "LocalFileHash" with the container's own
    // "Version" text and reused while that text stays the same. Empty for a container without
    // a root object.
    kelvstl::string UpdateLocalFileHash(const char16_t* name);
    bool IsLocalFileHashCurrent(const char16_t* name, const char* version);
    kelvstl::string GetLocalFileHash(const char16_t* name);
    // Records both texts (not saved); false when "LocalFileHash" is not loaded.
    bool SetLocalFileHash(const char16_t* name, const char* hash, const char* version);
    // Replaces a known container by JSON text from the server and saves it. The text is parsed
    // first: text that is not a JSON object, or a name that is not a loaded container or would
    // leave the Documents folder, changes nothing and answers false.
    bool ReplaceContainerFromText(const char16_t* name, const char16_t* text);
    // A name that saves as Documents/<name>.json and nowhere else.
    static bool IsPlainContainerName(const char16_t* name);

    // The container name of a path: its file name without the last extension.
    static kelvstl::string16 ContainerNameFromPath(const char16_t* path);
    // ASCII letters compare either case; every other code unit as it is.
    static bool NamesEqual(const char16_t* a, size_t aLength, const char16_t* b, size_t bLength);

    const ContainerList& GetContainers() const { return mContainers; }

    // ---- Dotted keys ------------------------------------------------------------------------

    Zazi::Json::JsonDomNode* FindNode(const char16_t* key, Zazi::Json::JsonDomNode* start = nullptr,
                                      bool silent = false);
    // Walks the key's components from character position index, starting at node.
    Zazi::Json::JsonDomNode* WalkPath(const char16_t* key, Zazi::Json::JsonDomNode* node, bool silent,
                                      int32_t index);
    bool HasKey(const char16_t* key, Zazi::Json::JsonDomNode* start = nullptr);

    // Null when the key is absent or holds another kind of node.
    Zazi::Json::JsonDomObject* GetObject(const char16_t* key, Zazi::Json::JsonDomNode* start = nullptr,
                                         bool silent = false);
    Zazi::Json::JsonDomObject* GetObject(const char* key, Zazi::Json::JsonDomNode* start = nullptr);
    Zazi::Json::JsonDomArray* GetArray(const char16_t* key, Zazi::Json::JsonDomNode* start = nullptr,
                                       bool silent = false);
    Zazi::Json::JsonDomArray* GetArray(const char* key, Zazi::Json::JsonDomNode* start = nullptr);

    // ---- Numbers, at full width and within their kind -------------------------------------------
    // Every container is outside data (a save, a download, a table the server may replace), so
    // its whole numbers are read through the one rule (data/json/OutsideAmount.h): at full width,
    // within the kind's range or the range given. The Read forms answer false with out untouched
    // when the key is absent or holds no integer (Fraction: no number), and false with a log line
    // naming the key when the number lies outside; the Get forms give 0 in both cases.
    bool ReadGain(const char16_t* key, Zazi::Json::OutsideAmount::Kind kind, int32_t& out,
                  Zazi::Json::JsonDomNode* start = nullptr);
    bool ReadGain(const char* key, Zazi::Json::OutsideAmount::Kind kind, int32_t& out,
                        Zazi::Json::JsonDomNode* start = nullptr);
    int32_t GetGain(const char16_t* key, Zazi::Json::OutsideAmount::Kind kind,
                    Zazi::Json::JsonDomNode* start = nullptr);
    bool ReadField(const char16_t* key, int32_t min, int32_t max, int32_t& out, Zazi::Json::JsonDomNode* start = nullptr);
    bool ReadField(const char* key, int32_t min, int32_t max, int32_t& out,
                         Zazi::Json::JsonDomNode* start = nullptr);
    int32_t GetField(const char16_t* key, int32_t min, int32_t max, Zazi::Json::JsonDomNode* start = nullptr);
    bool ReadTime(const char16_t* key, Zazi::Json::OutsideAmount::Kind kind, int64_t& out,
                  Zazi::Json::JsonDomNode* start = nullptr);
    bool ReadFraction(const char16_t* key, Zazi::Json::OutsideAmount::Kind kind, double& out,
                      Zazi::Json::JsonDomNode* start = nullptr);
    // A factor at the key: finite, 0 to max (OutsideAmount::Factor); false as the Read forms are.
    bool ReadFactor(const char16_t* key, double max, double& out, Zazi::Json::JsonDomNode* start = nullptr);

    // Absent keys and other kinds read as 0, false or empty. A double read from an integer
    // converts it at its full width.
    // The Truncating reads keep only the low 32 bits of an integer: no reader of outside data may
    // call them (scripts/check-outside-reads.py refuses them in the product's code).
    int32_t GetIntTruncating(const char16_t* key, Zazi::Json::JsonDomNode* start = nullptr);
    int32_t GetIntTruncating(const char* key, Zazi::Json::JsonDomNode* start = nullptr);
    int64_t GetInt64(const char16_t* key, Zazi::Json::JsonDomNode* start = nullptr);
    double GetDouble(const char16_t* key, Zazi::Json::JsonDomNode* start = nullptr);
    double GetDouble(const char* key, Zazi::Json::JsonDomNode* start = nullptr);
    bool GetBool(const char16_t* key, Zazi::Json::JsonDomNode* start = nullptr);
    kelvstl::string GetString(const char16_t* key, Zazi::Json::JsonDomNode* start = nullptr);
    kelvstl::string16 GetWideString(const char16_t* key, Zazi::Json::JsonDomNode* start = nullptr);

    // False (out untouched) when the key is absent. A present key of another kind answers true
    // with out = 0, 0.0, false or empty, except TryGetString, which answers false.
    bool TryGetIntTruncating(const char16_t* key, int32_t& out, Zazi::Json::JsonDomNode* start = nullptr);
    bool TryGetIntTruncating(const char* key, int32_t& out, Zazi::Json::JsonDomNode* start = nullptr);
    bool TryGetInt64(const char16_t* key, int64_t& out, Zazi::Json::JsonDomNode* start = nullptr);
    bool TryGetDouble(const char16_t* key, double& out, Zazi::Json::JsonDomNode* start = nullptr);
    bool TryGetDouble(const char* key, double& out, Zazi::Json::JsonDomNode* start = nullptr);
    bool TryGetBool(const char16_t* key, bool& out, Zazi::Json::JsonDomNode* start = nullptr);
    bool TryGetBool(const char* key, bool& out, Zazi::Json::JsonDomNode* start = nullptr);
    bool TryGetString(const char16_t* key, kelvstl::string& out, Zazi::Json::JsonDomNode* start = nullptr);
    bool TryGetString(const char* key, kelvstl::string& out, Zazi::Json::JsonDomNode* start = nullptr);
    bool TryGetWideString(const char16_t* key, kelvstl::string16& out, Zazi::Json::JsonDomNode* start = nullptr);

    // Write the value into the node at the key, or create the member when the key is absent.
    // A present number, boolean, string or null of another kind is replaced by a node of the
    // setter's kind; a present object or array is left alone (false). True when written.
    bool SetInt(const char16_t* key, int32_t value, Zazi::Json::JsonDomNode* start = nullptr);
    bool SetInt64(const char16_t* key, int64_t value, Zazi::Json::JsonDomNode* start = nullptr);
    bool SetBool(const char16_t* key, bool value, Zazi::Json::JsonDomNode* start = nullptr);
    // UTF-8 text up to its first zero byte.
    bool SetString(const char16_t* key, const char* value, Zazi::Json::JsonDomNode* start = nullptr);
    bool SetWideString(const char16_t* key, const char16_t* value, Zazi::Json::JsonDomNode* start = nullptr);

    // As the setters, but an absent key writes nothing (false).
    bool SetIntExisting(const char16_t* key, int32_t value, Zazi::Json::JsonDomNode* start = nullptr);
    bool SetIntExisting(const char* key, int32_t value, Zazi::Json::JsonDomNode* start = nullptr);
    bool SetInt64Existing(const char16_t* key, int64_t value, Zazi::Json::JsonDomNode* start = nullptr);
    bool SetBoolExisting(const char16_t* key, bool value, Zazi::Json::JsonDomNode* start = nullptr);
    bool SetStringExisting(const char16_t* key, const char* value, Zazi::Json::JsonDomNode* start = nullptr);
    bool SetWideStringExisting(const char16_t* key, const char16_t* value, Zazi::Json::JsonDomNode* start = nullptr);

    // Append a member named by the key's last component to the object the rest of the key
    // names (to the start node when the key has no '.'). Intermediate objects are never made,
    // and an existing member of the same name is not looked for: lookups keep finding the
    // earliest. The new node, or null when the parent is not an object or memory ran out.
    Zazi::Json::JsonDomNode* CreateInt(const char16_t* key, int32_t value, Zazi::Json::JsonDomNode* start = nullptr);
    Zazi::Json::JsonDomNode* CreateInt64(const char16_t* key, int64_t value, Zazi::Json::JsonDomNode* start = nullptr);
    Zazi::Json::JsonDomNode* CreateBool(const char16_t* key, bool value, Zazi::Json::JsonDomNode* start = nullptr);
    Zazi::Json::JsonDomNode* CreateDouble(const char16_t* key, double value, Zazi::Json::JsonDomNode* start = nullptr);
    Zazi::Json::JsonDomNode* CreateString(const char16_t* key, const char* value,
                                          Zazi::Json::JsonDomNode* start = nullptr);
    Zazi::Json::JsonDomNode* CreateWideString(const char16_t* key, const char16_t* value,
                                              Zazi::Json::JsonDomNode* start = nullptr);
    Zazi::Json::JsonDomObject* CreateObject(const char16_t* key, Zazi::Json::JsonDomNode* start = nullptr);
    Zazi::Json::JsonDomArray* CreateArray(const char16_t* key, Zazi::Json::JsonDomNode* start = nullptr);
    // A copy of node; a null node creates nothing.
    Zazi::Json::JsonDomNode* CreateCopy(const char16_t* key, Zazi::Json::JsonDomNode* node,
                                        Zazi::Json::JsonDomNode* start = nullptr);

    // Removes the first member of that name (letter case ignored); false when there is none.
    bool RemoveMember(const char* name, Zazi::Json::JsonDomNode* object);

    // The first object element whose sub-key (a dotted path below the element) holds the value;
    // a missing or non-integer sub-key reads as 0 and a missing string as empty. Integers compare
    // at their full width. Elements that
    // are not objects are passed over.
    Zazi::Json::JsonDomObject* FindArrayItemByInt(Zazi::Json::JsonDomNode* array, const char16_t* subKey,
                                                  int32_t value);
    Zazi::Json::JsonDomObject* FindArrayItemByString(Zazi::Json::JsonDomNode* array, const char16_t* subKey,
                                                     const char16_t* value);
    Zazi::Json::JsonDomObject* FindArrayItemByTwoInts(Zazi::Json::JsonDomNode* array, const char16_t* subKey1,
                                                      int32_t value1, const char16_t* subKey2, int32_t value2);
    // Removes the first object element whose member (one name, not a path) holds exactly the
    // text; false when none does.
    bool RemoveArrayItemByString(Zazi::Json::JsonDomNode* array, const char* name, const char* value);

    // Appends copies of the elements of the array that the writer's first member holds to the
    // target array, after emptying the target when clear is set. Nothing changes (false) unless
    // the target is an array and the text holds such an array.
    bool AppendArrayFromWriterText(Zazi::Json::JsonDomNode* target,
                                   Zazi::GameFoundation::JsonUtil::StringJsonWriter& writer, bool clear);

    // The node as JSON text in the writer's layout; empty for null.
    kelvstl::string NodeToText(Zazi::Json::JsonDomNode* node);

    // "PlayerData.Energy" and "PlayerData.AvatarIconId", as the player record reads them.
    int32_t GetPlayerDataEnergy(const Zazi::RivoriApp::NetworkUserProfile* profile);
    int32_t GetPlayerDataAvatarIconId(const Zazi::RivoriApp::NetworkUserProfile* profile);

    // Held by every public operation; a sequence of calls that must not interleave with another
    // thread's may hold it too (it is recursive).
    Zazi::Thread::Futex& GetLock() { return mLock; }

private:
    // Reads the container's raw bytes (size of them, from the file) in whichever form they hold.
    static bool ParseContainerBytes(Container& container, uint32_t size);
    struct Location;

    Container* FindContainerLocked(const char16_t* name, size_t length, int32_t* outIndex);
    Zazi::Json::JsonDomObject* FindRoot(const char16_t* key, size_t keyLength, bool silent);
    Location Resolve(const char16_t* key, size_t keyLength, Zazi::Json::JsonDomNode* start, bool silent);
    Location Walk(const char16_t* key, size_t keyLength, size_t position, Zazi::Json::JsonDomNode* node);
    Zazi::Json::JsonDomObject* FindCreateParent(const char16_t* key, size_t keyLength, Zazi::Json::JsonDomNode* start,
                                                size_t& nameStart);
    // A new member of the kind, or a copy of copyOf when it is given.
    Zazi::Json::JsonDomNode* CreateMember(const char16_t* key, Zazi::Json::JsonDomNode* start, int32_t kind,
                                          Zazi::Json::JsonDomNode* copyOf = nullptr);
    bool SetIntegerValue(const char16_t* key, int64_t value, Zazi::Json::JsonDomNode* start, bool create);
    bool SetBoolValue(const char16_t* key, bool value, Zazi::Json::JsonDomNode* start, bool create);
    bool SetStringValue(const char16_t* key, const char* value, size_t length, Zazi::Json::JsonDomNode* start,
                        bool create);

    // The places keys were last found at, so that a key read again and again (the one-touch
    // control reads a few coefficients every frame) is checked where it was found instead of
    // looked up anew. An entry is taken only when everything Walk would read still leads there:
    // the container list unchanged since (so the container is alive and still the one the key
    // names), and, from its root as it is now, each component still the first member of its
    // name at the same place. Only keys of ASCII
    // components no deeper than kMaxRememberedDepth are kept.
    static constexpr int32_t kRememberedKeys = 32;
    static constexpr size_t kMaxRememberedKeyLength = 96;
    static constexpr int32_t kMaxRememberedDepth = 4;
    struct RememberedKey {
        char16_t mKey[kMaxRememberedKeyLength];
        // The found members' names as they were, one after the other (each component's length).
        char mNames[kMaxRememberedKeyLength];
        size_t mLength = 0; // 0: the entry holds nothing
        uint64_t mContainersVersion = 0;
        Container* mContainer = nullptr;
        int32_t mDepth = 0;
        // Per component: where it starts in the key, its length and the member's index.
        uint32_t mStart[kMaxRememberedDepth] = {};
        uint32_t mComponentLength[kMaxRememberedDepth] = {};
        uint32_t mIndex[kMaxRememberedDepth] = {};
    };
    RememberedKey* FindRemembered(const char16_t* key, size_t keyLength);
    void Remember(const char16_t* key, size_t keyLength, Container* container, Zazi::Json::JsonDomObject* root);
    bool StillLeadsThere(const RememberedKey& entry, const char16_t* key, size_t keyLength, Location& out) const;

    ContainerList mContainers;
    // Goes up whenever a container is added, replaced or dropped.
    uint64_t mContainersVersion = 0;
    RememberedKey mRemembered[kRememberedKeys];
    Zazi::Thread::Futex mLock;
};
