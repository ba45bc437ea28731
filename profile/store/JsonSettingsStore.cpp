#include "profile/store/JsonSettingsStore.h"

#include "runtime/AppAllocator.h"
#include "data/io/AppFolders.h"
#include "data/io/AtomicFile.h"
#include "data/io/DirectoryIterator.h"
#include "data/io/FileStream.h"
#include "data/io/FileUtil.h"
#include "data/io/Path.h"
#include "data/json/JsonDomWriter.h"
#include "data/json/JsonUtil.h"
#include "data/savegame/AESDataEncrypter.h"
#include "runtime/GameMessaging.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Zazi::Json::JsonDomArray;
using Zazi::Json::JsonDomDocument;
using Zazi::Json::JsonDomNode;
using Zazi::Json::JsonDomObject;
using Zazi::Json::JsonDomObjectValue;
namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

constexpr const char* kTraceName = "JsonSettingsStore";
// Long container lists are cut so that the whole report stays below the tracer's line limit.
constexpr size_t kMaxReportListLength = 1500;

// ---- Allocation through the application allocator ----

template <typename T, typename... Args>
T* AppNew(const char* tag, Args&&... args) {
    void* block = GetAppAllocator()->Alloc(static_cast<uint32_t>(sizeof(T)), tag, 0);
    return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

template <typename T>
void AppDelete(T* object) {
    if (!object) return;
    object->~T();
    GetAppAllocator()->Free(object, 0);
}

// ---- Text helpers ----

size_t Length16(const char16_t* text) { return text ? std::char_traits<char16_t>::length(text) : 0; }

bool ToWide(kelvstl::string16& out, const char* text, size_t length) {
    out.clear();
    if (length == 0) return true;
    const int32_t units = Zazi::StdC::Utf8ToUtf16(nullptr, 0, text, static_cast<int32_t>(length));
    if (units < 0) return false;
    out.resize(static_cast<size_t>(units));
    Zazi::StdC::Utf8ToUtf16(out.data(), units + 1, text, static_cast<int32_t>(length));
    return true;
}

bool ToUtf8(kelvstl::string& out, const char16_t* text, size_t length) {
    out.clear();
    if (length == 0) return true;
    const int32_t bytes = Zazi::StdC::Utf16ToUtf8(nullptr, 0, text, static_cast<int32_t>(length));
    if (bytes < 0) return false;
    out.resize(static_cast<size_t>(bytes));
    Zazi::StdC::Utf16ToUtf8(out.data(), bytes + 1, text, static_cast<int32_t>(length));
    return true;
}

// ---- Stored text beyond the 16-bit plane ----
// The runtime's converters keep one 16-bit unit per character, so a character above U+FFFF (an
// emoji in a name) would reach the store as its two surrogate halves, each encoded on its own:
// bytes no UTF-8 reader takes. What the store keeps and saves is UTF-8: a pair of halves becomes
// the one four-byte character, a half without its partner U+FFFD; a four-byte character read as
// 16-bit text is the pair again.

constexpr char16_t kFirstHighHalf = 0xD800;
constexpr char16_t kFirstLowHalf = 0xDC00;
constexpr char16_t kLastLowHalf = 0xDFFF;
constexpr const char kReplacementUtf8[] = "\xEF\xBF\xBD";

bool IsHighHalf(char32_t unit) { return unit >= kFirstHighHalf && unit < kFirstLowHalf; }
bool IsLowHalf(char32_t unit) { return unit >= kFirstLowHalf && unit <= kLastLowHalf; }

void AppendUtf8(kelvstl::string& out, char32_t c) {
    char bytes[4];
    size_t length = 0;
    if (c < 0x80) {
        bytes[length++] = static_cast<char>(c);
    } else if (c < 0x800) {
        bytes[length++] = static_cast<char>(0xC0 | (c >> 6));
        bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes[length++] = static_cast<char>(0xE0 | (c >> 12));
        bytes[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes[length++] = static_cast<char>(0xF0 | (c >> 18));
        bytes[length++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    out.append(bytes, length);
}

char32_t JoinHalves(char32_t high, char32_t low) { return 0x10000 + ((high - kFirstHighHalf) << 10) + (low - kFirstLowHalf); }

// 16-bit text as the UTF-8 the store keeps, up to its first zero unit.
void StoredTextOfWide(kelvstl::string& out, const char16_t* text, size_t length) {
    out.clear();
    out.reserve(length);
    for (size_t i = 0; i < length && text[i] != 0; ++i) {
        const char32_t unit = text[i];
        if (IsHighHalf(unit) && i + 1 < length && IsLowHalf(text[i + 1])) {
            AppendUtf8(out, JoinHalves(unit, text[i + 1]));
            ++i;
        } else if (IsHighHalf(unit) || IsLowHalf(unit)) {
            out += kReplacementUtf8;
        } else {
            AppendUtf8(out, unit);
        }
    }
}

// The half a three-byte sequence at text encodes, or 0 when it encodes none.
char32_t EncodedHalfAt(const kelvstl::string& text, size_t at) {
    if (at + 3 > text.size() || static_cast<uint8_t>(text[at]) != 0xED) return 0;
    const auto second = static_cast<uint8_t>(text[at + 1]);
    const auto third = static_cast<uint8_t>(text[at + 2]);
    if (second < 0xA0 || second > 0xBF || (third & 0xC0) != 0x80) return 0;
    return 0xD000 | ((second & 0x3F) << 6) | (third & 0x3F);
}

// Text whose characters above U+FFFF came as halves encoded one by one (a server's \u escapes,
// an older save) made UTF-8: each pair one four-byte character, a lone half U+FFFD. JSON's own
// marks are ASCII, so a whole document's text is mended in one pass.
void JoinEncodedHalves(kelvstl::string& text) {
    if (text.find('\xED') == kelvstl::string::npos) return;
    kelvstl::string mended;
    mended.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const char32_t half = EncodedHalfAt(text, at);
        if (half == 0) {
            mended += text[at++];
            continue;
        }
        const char32_t next = IsHighHalf(half) ? EncodedHalfAt(text, at + 3) : 0;
        if (IsLowHalf(next)) {
            AppendUtf8(mended, JoinHalves(half, next));
            at += 6;
        } else {
            mended += kReplacementUtf8;
            at += 3;
        }
    }
    text.swap(mended);
}

// A stored text as 16-bit text: as the runtime's converter reads it (false where that refuses
// it), but with every four-byte character as its pair of halves rather than U+FFFD.
bool WideOfStoredText(const char* text, size_t length, kelvstl::string16& out) {
    out.clear();
    // The converter ends a text at its first zero byte.
    const void* zero = std::memchr(text, 0, length);
    if (zero) length = static_cast<size_t>(static_cast<const char*>(zero) - text);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t runStart = 0;
    const auto flush = [&](size_t end) {
        if (end == runStart) return true;
        kelvstl::string16 run;
        if (!ToWide(run, text + runStart, end - runStart)) return false;
        out += run;
        return true;
    };
    // A byte from 0xF0 up only ever leads a sequence, so a walk byte by byte finds each one.
    for (size_t at = 0; at < length;) {
        if (bytes[at] < 0xF0 || at + 4 > length || !Zazi::StdC::IsLegalUtf8Sequence(bytes + at, 4)) {
            ++at;
            continue;
        }
        if (!flush(at)) return false;
        const char32_t c = ((bytes[at] & 0x07) << 18) | ((bytes[at + 1] & 0x3F) << 12) | ((bytes[at + 2] & 0x3F) << 6) | (bytes[at + 3] & 0x3F);
        out += static_cast<char16_t>(kFirstHighHalf + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(kFirstLowHalf + ((c - 0x10000) & 0x3FF));
        at += 4;
        runStart = at;
    }
    return flush(length);
}

// JsonUtil::GetWideString's rules (a null node is the empty text, another kind no text) with the
// store's reading of four-byte characters.
bool WideOfNode(const JsonDomNode* node, kelvstl::string16& out) {
    if (!node) return false;
    if (node->mKind == JsonDomNode::kKindNull) {
        out.clear();
        return true;
    }
    if (node->mKind != JsonDomNode::kKindString) return false;
    const auto& text = static_cast<const Zazi::Json::JsonDomString*>(node)->mValue;
    if (text.size() > static_cast<size_t>(INT32_MAX - 1)) return false;
    return WideOfStoredText(text.data(), text.size(), out);
}

kelvstl::string ToUtf8(const char16_t* text) {
    kelvstl::string out;
    ToUtf8(out, text, Length16(text));
    return out;
}

// A key component in UTF-8. Components are short, so the common case stays on the stack: every
// key access converts one per level.
class Utf8Component {
public:
    bool Assign(const char16_t* text, size_t length) {
        // Keys are nearly always ASCII: copied unit by unit without the general converter.
        if (length < sizeof(mInline)) {
            size_t i = 0;
            while (i < length && text[i] < 0x80) {
                mInline[i] = static_cast<char>(text[i]);
                ++i;
            }
            if (i == length) {
                mInline[length] = '\0';
                mData = mInline;
                mLength = length;
                return true;
            }
        }
        const int32_t bytes =
            Zazi::StdC::Utf16ToUtf8(mInline, static_cast<int32_t>(sizeof(mInline)), text, static_cast<int32_t>(length));
        if (bytes < 0) return false;
        mLength = static_cast<size_t>(bytes);
        if (mLength < sizeof(mInline)) {
            mData = mInline;
            return true;
        }
        if (!ToUtf8(mHeap, text, length)) return false;
        mData = mHeap.c_str();
        mLength = mHeap.size();
        return true;
    }
    const char* Data() const { return mData; }
    size_t Length() const { return mLength; }

private:
    char mInline[192];
    kelvstl::string mHeap;
    const char* mData = mInline;
    size_t mLength = 0;
};

// A UTF-8 key of the Narrow operations in UTF-16; Get() is null when the text is not UTF-8.
class WideKey {
public:
    explicit WideKey(const char* key) {
        if (!key) return;
        const int32_t units =
            Zazi::StdC::Utf8ToUtf16(mInline, static_cast<int32_t>(sizeof(mInline) / sizeof(mInline[0])), key, -1);
        if (units < 0) return;
        if (static_cast<size_t>(units) < sizeof(mInline) / sizeof(mInline[0])) {
            mText = mInline;
            return;
        }
        if (ToWide(mHeap, key, std::strlen(key))) mText = mHeap.c_str();
    }
    const char16_t* Get() const { return mText; }

private:
    char16_t mInline[128];
    kelvstl::string16 mHeap;
    const char16_t* mText = nullptr;
};

size_t FindChar(const char16_t* text, size_t from, size_t length, char16_t c) {
    for (size_t i = from; i < length; ++i)
        if (text[i] == c) return i;
    return length;
}

size_t FindLastChar(const char16_t* text, size_t length, char16_t c) {
    for (size_t i = length; i > 0; --i)
        if (text[i - 1] == c) return i - 1;
    return length;
}

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EqualsIgnoringAsciiCase(const char* a, size_t aLength, const char* b, size_t bLength) {
    if (aLength != bLength) return false;
    for (size_t i = 0; i < aLength; ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

bool IsScalarKind(int32_t kind) {
    return kind == JsonDomNode::kKindInteger || kind == JsonDomNode::kKindDouble || kind == JsonDomNode::kKindBool ||
           kind == JsonDomNode::kKindString || kind == JsonDomNode::kKindNull;
}

bool IsObject(const JsonDomNode* node) { return node && node->mKind == JsonDomNode::kKindObject; }
bool IsArray(const JsonDomNode* node) { return node && node->mKind == JsonDomNode::kKindArray; }

// ---- The application's folders, as UTF-16 with a trailing '/' ----

bool FolderToWide(kelvstl::string16& out, const kelvstl::string& folder) {
    if (folder.empty() || !ToWide(out, folder.data(), folder.size())) return false;
    if (out.back() != u'/') out.push_back(u'/');
    return true;
}

bool GetDocumentsPath(kelvstl::string16& out) {
    kelvstl::string folder;
    return Zazi::IO::GetDocumentsFolderPath(folder) && FolderToWide(out, folder);
}

// The writable storage folder under Caches, created when missing.
bool GetWritableDataPath(kelvstl::string16& out) {
    kelvstl::string folder;
    return Zazi::IO::GetStorageDirectory(Zazi::IO::StorageCaches, folder) && FolderToWide(out, folder);
}

bool GetAssetRootPath(kelvstl::string16& out) {
    kelvstl::string folder;
    if (!Zazi::IO::GetResourceFolderPath(folder) || !FolderToWide(out, folder)) return false;
    Zazi::IO::Path::MakeCanonical(out, u"Assets/");
    if (out.empty() || out.back() != u'/') out.push_back(u'/');
    return true;
}

// ---- Files ----

bool ReadWhole(Zazi::IO::FileStream& stream, uint8_t* buffer, uint32_t size) {
    uint32_t done = 0;
    while (done < size) {
        const uint32_t got = stream.Read(buffer + done, size - done);
        if (got == Zazi::IO::StreamErrorValue || got == 0) return false;
        done += got;
    }
    return true;
}

// Whether the file at path already is what a private atomic write of these bytes would leave:
// a regular file of exactly these bytes that only the user may read or write. Anything else
// (missing, unreadable, another size, other bytes, other permission bits) is not.
bool FileHoldsExactly(const kelvstl::string& path, const uint8_t* bytes, uint32_t size) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat info {};
    bool same = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 07777) == 0600 &&
                info.st_size == static_cast<off_t>(size);
    uint8_t block[4096];
    for (uint32_t done = 0; same && done < size;) {
        const uint32_t want = size - done < sizeof block ? size - done : static_cast<uint32_t>(sizeof block);
        const ssize_t got = ::read(descriptor, block, want);
        if (got < 0 && errno == EINTR) continue;
        same = got == static_cast<ssize_t>(want) && std::memcmp(block, bytes + done, want) == 0;
        done += want;
    }
    ::close(descriptor);
    return same;
}

bool WriteNodeText(JsonDomNode* node, kelvstl::string& out) {
    Zazi::Json::StringWriteStream<kelvstl::string> stream;
    Zazi::Json::JsonDomWriter writer;
    writer.SetWriteStream(&stream);
    if (!node || !writer.Write(node)) return false;
    out.swap(stream.GetString());
    return true;
}

// ---- The process-wide instance ----

std::atomic<JsonSettingsStore*> gStore{nullptr};

Zazi::Thread::Futex& InstanceLock() {
    static Zazi::Thread::Futex lock;
    return lock;
}

} // namespace

// ======== Container ========

void* JsonSettingsStore::Container::operator new(size_t size) noexcept {
    return GetAppAllocator()->Alloc(static_cast<uint32_t>(size), "JsonSettingsStore/Container", 0);
}

void JsonSettingsStore::Container::operator delete(void* block) noexcept {
    if (block) GetAppAllocator()->Free(block, 0);
}

JsonSettingsStore::Container::Container(const char16_t* name) : mName(name ? name : u"") {}

JsonSettingsStore::Container::Container(const char16_t* text, const char16_t* name) : mName(name ? name : u"") {
    if (ToUtf8(mText, text, Length16(text))) Parse(mText.c_str(), mText.size());
    else mText.clear();
    if (!mDocument) Parse("", 0);
}

JsonSettingsStore::Container::~Container() {
    AppDelete(mDocument);
    if (mRawBuffer) GetAppAllocator()->Free(mRawBuffer - sizeof(uint32_t), 0);
}

JsonDomObject* JsonSettingsStore::Container::GetRoot() const {
    return mDocument ? JsonUtil::GetRootObject(mDocument) : nullptr;
}

bool JsonSettingsStore::Container::Parse(const char* text, size_t length) {
    AppDelete(mDocument);
    // Made and destroyed as the type the container holds it by (the node classes have no
    // virtual destructor).
    mDocument = AppNew<JsonDomDocument>("JsonSettingsStore/Document", Zazi::Allocator::GetDefaultAllocator());
    if (!mDocument) return false;
    JsonUtil::LoadDocumentFromBuffer(mDocument, text, length, false);
    return GetRoot() != nullptr;
}

bool JsonSettingsStore::Container::AllocateRawBuffer(uint32_t fileSize) {
    // Whole 32-byte blocks with at least one zero byte after the file: AES works in place on
    // 16-byte blocks, and the parser stops at the first zero.
    const uint32_t size = (fileSize / 32u) * 32u + 32u;
    auto* block = static_cast<uint8_t*>(
        GetAppAllocator()->Alloc(size + static_cast<uint32_t>(sizeof(uint32_t)), "JsonSettingsStore/RawBuffer", 0));
    if (!block) return false;
    std::memcpy(block, &size, sizeof(size));
    std::memset(block + sizeof(uint32_t), 0, size);
    mRawBuffer = block + sizeof(uint32_t);
    return true;
}

uint32_t JsonSettingsStore::Container::GetRawBufferSize() const {
    uint32_t size = 0;
    if (mRawBuffer) std::memcpy(&size, mRawBuffer - sizeof(uint32_t), sizeof(size));
    return size;
}

// ======== Store ========

struct JsonSettingsStore::Location {
    JsonDomNode* mNode = nullptr;
    // The object holding the node as its member mIndex; null for a container's root.
    JsonDomObject* mParent = nullptr;
    size_t mIndex = 0;
};

JsonSettingsStore::JsonSettingsStore()
    : mContainers(kelvstl::allocator<Container*>(GetAppAllocator(), "JsonSettingsStore/Containers")) {}

JsonSettingsStore::~JsonSettingsStore() {
    for (Container* container : mContainers) delete container;
    mContainers.clear();
    ++mContainersVersion;
}

JsonSettingsStore* JsonSettingsStore::GetInstance() {
    JsonSettingsStore* store = gStore.load(std::memory_order_acquire);
    if (store) return store;
    Zazi::Thread::AutoFutex lock(InstanceLock());
    store = gStore.load(std::memory_order_relaxed);
    if (!store) {
        store = AppNew<JsonSettingsStore>("JsonSettingsStore");
        gStore.store(store, std::memory_order_release);
    }
    return store;
}

void JsonSettingsStore::DestroyInstance() {
    Zazi::Thread::AutoFutex lock(InstanceLock());
    AppDelete(gStore.exchange(nullptr, std::memory_order_acq_rel));
}

// ---- Names ----

kelvstl::string16 JsonSettingsStore::ContainerNameFromPath(const char16_t* path) {
    const size_t length = Length16(path);
    size_t start = 0;
    for (size_t i = 0; i < length; ++i)
        if (path[i] == u'/' || path[i] == u'\\') start = i + 1;
    size_t end = length;
    for (size_t i = length; i > start; --i) {
        if (path[i - 1] == u'.') {
            end = i - 1;
            break;
        }
    }
    return kelvstl::string16(path ? path + start : u"", end - start);
}

bool JsonSettingsStore::NamesEqual(const char16_t* a, size_t aLength, const char16_t* b, size_t bLength) {
    if (aLength != bLength) return false;
    for (size_t i = 0; i < aLength; ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// ---- Loading ----

bool JsonSettingsStore::Load(const char16_t* relativePath) {
    Zazi::Thread::AutoFutex lock(mLock);
    return LoadFromDocumentsOrCaches(relativePath) || LoadFromAssetFolder(relativePath);
}

bool JsonSettingsStore::LoadFromDocumentsOrCaches(const char16_t* relativePath) {
    Zazi::Thread::AutoFutex lock(mLock);
    if (!relativePath) return false;
    const size_t length = Length16(relativePath);
    const size_t backslash = FindLastChar(relativePath, length, u'\\');
    const char16_t* fileName = backslash < length ? relativePath + backslash + 1 : relativePath;
    fileName = Zazi::IO::Path::FindFileName(fileName);

    // The file name may come from a downloaded list: it must stay a plain name in its folder.
    // The game's own copy first, then a downloaded one (downloads keep to a folder of their own
    // and never carry the name of a file the game writes), then the caches.
    kelvstl::string16 folder;
    kelvstl::string16 first;
    kelvstl::string16 downloaded;
    kelvstl::string16 fallback;
    kelvstl::string downloads;
    if (GetDocumentsPath(folder)) Zazi::IO::Path::JoinChecked(first, folder.c_str(), fileName);
    if (Zazi::IO::GetDownloadsFolderPath(downloads) && FolderToWide(folder, downloads))
        Zazi::IO::Path::JoinChecked(downloaded, folder.c_str(), fileName);
    if (GetWritableDataPath(folder)) Zazi::IO::Path::JoinChecked(fallback, folder.c_str(), fileName);
    if (first.empty()) first.swap(downloaded);
    if (first.empty()) first.swap(fallback);
    if (first.empty()) return false;
    if (LoadContainer(first.c_str(), downloaded.c_str(), true)) return true;
    return !fallback.empty() && LoadContainer(fallback.c_str(), u"", true);
}

bool JsonSettingsStore::LoadFromAssetFolder(const char16_t* relativePath) {
    Zazi::Thread::AutoFutex lock(mLock);
    kelvstl::string16 root;
    kelvstl::string16 path;
    if (!relativePath || !GetAssetRootPath(root) ||
        !Zazi::IO::Path::JoinChecked(path, root.c_str(), relativePath, true)) {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: no package path for container file %s",
                   ToUtf8(relativePath).c_str());
        return false;
    }
    return LoadContainer(path.c_str(), u"", false);
}

bool JsonSettingsStore::LoadContainer(const char16_t* path, const char16_t* fallback, bool silent) {
    Zazi::Thread::AutoFutex lock(mLock);
    if (!path) return false;
    const kelvstl::string16 name = ContainerNameFromPath(path);
    Container* container = ReadContainerFile(path, name.c_str(), silent);
    if (!container && fallback && fallback[0] != 0) container = ReadContainerFile(fallback, name.c_str(), silent);
    if (!container) return false;
    AddContainer(container);
    return true;
}

namespace {

// The text of decrypted container bytes: what comes before the first zero byte, when the zero
// bytes the writer filled in (1 to 32 of them) run to the end and nothing else does. Null when
// the bytes are no such text: a cipher that was not the store's, or plain bytes taken for one.
const char* PaddedText(const uint8_t* bytes, uint32_t size, size_t& textLength) {
    const void* zero = std::memchr(bytes, 0, size);
    if (!zero) return nullptr;
    textLength = static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes);
    if (size - textLength > 32u) return nullptr;
    for (uint32_t i = static_cast<uint32_t>(textLength); i < size; ++i)
        if (bytes[i] != 0) return nullptr;
    return reinterpret_cast<const char*>(bytes);
}

bool DecryptInPlace(uint8_t* bytes, uint32_t size) {
    if (size == 0 || size % 32u != 0) return false;
    Zazi::SGSystem::AESDataEncrypter encrypter;
    uint32_t outLength = 0;
    return encrypter.Decode(bytes, size, &outLength, size) != 0;
}

} // namespace

// A file's form is told by the encrypted mark, else by what each reading gives: the cipher of a
// save written before the mark reads only as the writer's padded text, and a plain file only
// as JSON, so that a cipher that happens to begin like text is never parsed as text (nor plain
// text decrypted).
bool JsonSettingsStore::ParseContainerBytes(Container& container, uint32_t size) {
    uint8_t* bytes = container.mRawBuffer;
    size_t textLength = 0;
    if (size >= kEncryptedMarkSize && std::memcmp(bytes, kEncryptedMark, kEncryptedMarkSize) == 0) {
        uint8_t* cipher = bytes + kEncryptedMarkSize;
        const uint32_t cipherSize = size - kEncryptedMarkSize;
        if (DecryptInPlace(cipher, cipherSize)) {
            if (const char* text = PaddedText(cipher, cipherSize, textLength)) return container.Parse(text, textLength);
        }
        return false;
    }
    if (size % 32u == 0 && size > 0) {
        const std::vector<uint8_t> original(bytes, bytes + size);
        if (DecryptInPlace(bytes, size)) {
            if (const char* text = PaddedText(bytes, size, textLength); text && container.Parse(text, textLength)) return true;
        }
        std::memcpy(bytes, original.data(), size);
    }
    // Plain JSON, read to its end (a zero byte inside ends it, as the parser would).
    const void* end = std::memchr(bytes, 0, size);
    textLength = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes) : size;
    return container.Parse(reinterpret_cast<const char*>(bytes), textLength);
}

JsonSettingsStore::Container* JsonSettingsStore::ReadContainerFile(const char16_t* path, const char16_t* name,
                                                                     bool silent) {
    Zazi::Thread::AutoFutex lock(mLock);
    if (!path) return nullptr;
    Zazi::IO::FileStream stream(path);
    if (!stream.Open(Zazi::IO::AccessRead, Zazi::IO::DefaultDisposition, Zazi::IO::ShareRead, 0)) {
        if (!silent)
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error opening file for json %s",
                       ToUtf8(path).c_str());
        return nullptr;
    }
    const uint32_t size = stream.GetSize();
    if (size == Zazi::IO::StreamErrorValue || size > kMaxContainerFileSize + kEncryptedMarkSize + 32u) {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: container file %s is unreadable or too large",
                   ToUtf8(path).c_str());
        return nullptr;
    }
    Container* container = new Container(name);
    if (!container || !container->AllocateRawBuffer(size) || !ReadWhole(stream, container->mRawBuffer, size)) {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: could not read container file %s",
                   ToUtf8(path).c_str());
        delete container;
        return nullptr;
    }
    stream.Close();

    if (!ParseContainerBytes(*container, size)) {

        // A file that is there but does not read is never silent: a broken package file means
        // every setting of the container would read as 0, a broken saved one loses the
        // player's state to an older copy.
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0,
                   "Error reading %s.  This is likely an invalid json. Container %s is not loaded from it.",
                   ToUtf8(path).c_str(), ToUtf8(name).c_str());
        delete container;
        return nullptr;
    }
    return container;
}

void JsonSettingsStore::AddContainer(Container* container) {
    Zazi::Thread::AutoFutex lock(mLock);
    if (!container) return;
    int32_t index = -1;
    Container* old = FindContainerLocked(container->mName.data(), container->mName.size(), &index);
    if (old == container) return;
    if (old) {
        mContainers.erase(mContainers.begin() + index);
        delete old;
    }
    mContainers.push_back(container);
    ++mContainersVersion;
}

JsonSettingsStore::Container* JsonSettingsStore::FindContainer(const char16_t* name, int32_t* outIndex) {
    Zazi::Thread::AutoFutex lock(mLock);
    return FindContainerLocked(name, Length16(name), outIndex);
}

JsonSettingsStore::Container* JsonSettingsStore::FindContainerLocked(const char16_t* name, size_t length,
                                                                     int32_t* outIndex) {
    if (!name) return nullptr;
    for (size_t i = 0; i < mContainers.size(); ++i) {
        Container* container = mContainers[i];
        if (NamesEqual(container->mName.data(), container->mName.size(), name, length)) {
            if (outIndex) *outIndex = static_cast<int32_t>(i);
            return container;
        }
    }
    return nullptr;
}

JsonDomObject* JsonSettingsStore::GetRoot(const char16_t* key) {
    Zazi::Thread::AutoFutex lock(mLock);
    return FindRoot(key, Length16(key), false);
}

JsonDomObject* JsonSettingsStore::FindRoot(const char16_t* key, size_t keyLength, bool silent) {
    if (!key) return nullptr;
    const size_t nameLength = FindChar(key, 0, keyLength, u'.');
    Container* container = FindContainerLocked(key, nameLength, nullptr);
    if (!container) {
        if (!silent) {
            auto listText = [this] {
                kelvstl::string text;
                for (Container* each : mContainers) {
                    if (text.size() > kMaxReportListLength) {
                        text += "* ...\n";
                        break;
                    }
                    text += "* ";
                    text += ToUtf8(each->mName.c_str());
                    text += "\n";
                }
                return text;
            };
            kelvstl::string name;
            ToUtf8(name, key, nameLength);
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0,
                       "The reader %s is null, did you already load the file?\nThe following containers exist:\n\n%s\n",
                       name.c_str(), listText().c_str());
        }
        return nullptr;
    }
    JsonDomObject* root = container->GetRoot();
    if (!root && !silent) {
        kelvstl::string whole;
        ToUtf8(whole, key, keyLength);
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0,
                   "The root object %s is null.  This may mean that the json is invalid, or was inappropriately "
                   "modified after being loaded.",
                   whole.c_str());
    }
    return root;
}

// ---- Saving and deleting ----

bool JsonSettingsStore::KeepsPreviousSave(const char16_t* name) {
    constexpr char16_t kPlayerData[] = u"PlayerData";
    return NamesEqual(name, Length16(name), kPlayerData, std::size(kPlayerData) - 1);
}

namespace {

// The saved file about to be replaced becomes the last good save: a second name for the same
// bytes (a hard link made under a temporary name, then renamed over the old last good save),
// else a complete copy.
bool KeepAsPreviousSave(const kelvstl::string16& path) {
    const kelvstl::string current = ToUtf8(path.c_str());
    kelvstl::string16 previous = path;
    previous += JsonSettingsStore::kPreviousSaveSuffix;
    const kelvstl::string previousUtf8 = ToUtf8(previous.c_str());
    char unique[7] = {};
    Zazi::IO::UniqueFileCharacters(unique);
    const kelvstl::string linked = previousUtf8 + "." + unique;
    if (::link(current.c_str(), linked.c_str()) == 0) {
        const bool renamed = ::rename(linked.c_str(), previousUtf8.c_str()) == 0;
        // A rename between two names of one file (the last save failed, so the last good save
        // is still the saved file) does nothing and leaves the new name behind.
        ::unlink(linked.c_str());
        if (renamed) return true;
    }
    // A file system without hard links.
    return Zazi::IO::File::Copy(path.c_str(), previous.c_str(), true);
}

} // namespace

bool JsonSettingsStore::SaveContainer(const char16_t* name, bool encrypt) {
    Zazi::Thread::AutoFutex lock(mLock);
    // By the whole name: a container named "a.b" is saved as itself, not as a key into "a".
    Container* container = FindContainerLocked(name, Length16(name), nullptr);
    JsonDomObject* root = container ? container->GetRoot() : nullptr;
    const kelvstl::string nameUtf8 = ToUtf8(name);
    if (!root) {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: cannot save %s, it has no root object",
                   nameUtf8.c_str());
        return false;
    }
    kelvstl::string text;
    if (!WriteNodeText(root, text)) {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: cannot save %s, writing its JSON failed",
                   nameUtf8.c_str());
        return false;
    }
    // Saves are UTF-8, whatever form the texts came in.
    JoinEncodedHalves(text);

    kelvstl::string16 folder;
    kelvstl::string16 path;
    kelvstl::string16 fileName(name);
    fileName += u".json";
    if (!GetDocumentsPath(folder) || !Zazi::IO::Path::JoinChecked(path, folder.c_str(), fileName.c_str())) {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: no file path to save %s", nameUtf8.c_str());
        return false;
    }

    const size_t textLength = text.size();
    if (textLength >= kMaxContainerFileSize) {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: cannot save %s, it is too large",
                   nameUtf8.c_str());
        return false;
    }
    // Encrypted files hold the mark, then the cipher of the text and at least one zero byte,
    // filled up to a multiple of 32.
    const uint32_t cipherSize =
        encrypt ? (static_cast<uint32_t>(textLength) + 32u) & ~31u : static_cast<uint32_t>(textLength);
    text.resize(cipherSize, '\0');
    if (encrypt) text.insert(0, kEncryptedMark, kEncryptedMarkSize);
    const uint32_t size = static_cast<uint32_t>(text.size());
    auto* bytes = reinterpret_cast<uint8_t*>(text.data());
    if (encrypt) {
        Zazi::SGSystem::AESDataEncrypter encrypter;
        uint32_t outLength = 0;
        if (encrypter.Encode(bytes + kEncryptedMarkSize, cipherSize, &outLength, cipherSize) == 0) {
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: cannot save %s, encryption failed",
                       nameUtf8.c_str());
            return false;
        }
    }
    // The cipher is deterministic, so the same text gives the same file bytes. A file that
    // already holds them was flushed to storage by the save that wrote it: writing it again
    // would change nothing on disk and only cost the two flushes.
    const kelvstl::string pathUtf8 = ToUtf8(path.c_str());
    const bool unchanged = FileHoldsExactly(pathUtf8, bytes, size);
    if (KeepsPreviousSave(name)) {
        // Only a saved file that still reads is a good save. One that was found damaged (and
        // loaded as the package default instead, or set aside) must never replace the last good
        // one, which is what the next start falls back to.
        if (Container* current = ReadContainerFile(path.c_str(), name, true)) {
            delete current;
            if (!KeepAsPreviousSave(path))
                ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0,
                           "Error: the last good save of %s could not be kept", nameUtf8.c_str());
        }
    }
    // A crash or a full disk never leaves half a settings file, and only the user may read the
    // player's record, settings and queue.
    if (!unchanged && !Zazi::IO::WritePrivateFileAtomically(path.c_str(), bytes, size)) {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: writing %s failed, the old file stays",
                   pathUtf8.c_str());
        return false;
    }

    // Player and device settings stay in the platform's cloud backup; everything else can be
    // downloaded again and is kept out of it.
    SavedFile saved{nameUtf8, ToUtf8(folder.c_str())};
    saved.mName += ".json";
    const kelvstl::string& savedName = saved.mName;
    const bool backedUp = EqualsIgnoringAsciiCase(savedName.data(), savedName.size(), "PlayerData.json", 15) ||
                          EqualsIgnoringAsciiCase(savedName.data(), savedName.size(), "DeviceSettings.json", 19);
    if (!backedUp) {
        if (Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer())
            server->MessageSend(kMessageContainerSaved, &saved, nullptr);
    }
    return true;
}

std::vector<kelvstl::string16> JsonSettingsStore::DeleteDocumentFiles() {
    Zazi::Thread::AutoFutex lock(mLock);
    std::vector<kelvstl::string16> removedAtTop;
    kelvstl::string16 folder;
    if (!GetDocumentsPath(folder)) return removedAtTop;
    static constexpr const char16_t* kKept[] = {u"DeviceSettings.json", u"DownloadedDataFiles.json",
                                                u"PlayerData.json", u"NarcSave.json"};
    kelvstl::string16 kept[4];
    for (size_t i = 0; i < 4; ++i) kept[i] = folder + kKept[i];

    Zazi::IO::DirectoryEntryList entries{kelvstl::allocator<Zazi::IO::DirectoryEntry>("JsonSettingsStore/Listing")};
    Zazi::IO::DirectoryLister lister;
    lister.ListRecursive(folder.c_str(), entries, u"*.json", Zazi::IO::ListFiles, true, true, 1048576, false);
    for (const Zazi::IO::DirectoryEntry& entry : entries) {
        if (entry.mType == Zazi::IO::EntryDirectory) continue;
        const std::u16string_view path = entry.mName.View();
        bool keep = false;
        for (const kelvstl::string16& each : kept) keep = keep || path == std::u16string_view(each);
        if (keep) continue;
        if (!Zazi::IO::File::Remove(entry.mName.CStr())) {
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: could not delete %s",
                       ToUtf8(entry.mName.CStr()).c_str());
            continue;
        }
        const std::u16string_view name = path.substr(std::min(path.size(), folder.size()));
        if (path.substr(0, folder.size()) == std::u16string_view(folder) && name.find(u'/') == name.npos)
            removedAtTop.emplace_back(name.data(), name.size());
    }
    return removedAtTop;
}

// ======== Dotted keys ========

JsonSettingsStore::Location JsonSettingsStore::Walk(const char16_t* key, size_t keyLength, size_t position,
                                                    JsonDomNode* node) {
    Utf8Component name;
    for (;;) {
        if (!IsObject(node) || position > keyLength) return {};
        const size_t end = FindChar(key, position, keyLength, u'.');
        if (!name.Assign(key + position, end - position)) return {};
        JsonDomObject* object = node->AsJsonDomObject();
        const auto member = object->FindMember(name.Data(), name.Length(), 0);
        if (member == object->mMembers.end() || !member->mNode) return {};
        if (end == keyLength)
            return Location{member->mNode, object, static_cast<size_t>(member - object->mMembers.begin())};
        node = member->mNode;
        position = end + 1;
    }
}

JsonSettingsStore::Location JsonSettingsStore::Resolve(const char16_t* key, size_t keyLength, JsonDomNode* start,
                                                       bool silent) {
    if (!key) return {};
    if (start) return Walk(key, keyLength, 0, start);
    if (const RememberedKey* entry = FindRemembered(key, keyLength)) {
        Location found;
        if (StillLeadsThere(*entry, key, keyLength, found)) return found;
    }
    JsonDomObject* root = FindRoot(key, keyLength, silent);
    if (!root) return {};
    const size_t dot = FindChar(key, 0, keyLength, u'.');
    if (dot == keyLength) return Location{root, nullptr, 0};
    const Location found = Walk(key, keyLength, dot + 1, root);
    if (found.mNode) Remember(key, keyLength, FindContainerLocked(key, dot, nullptr), root);
    return found;
}

JsonSettingsStore::RememberedKey* JsonSettingsStore::FindRemembered(const char16_t* key, size_t keyLength) {
    if (keyLength == 0 || keyLength > kMaxRememberedKeyLength) return nullptr;
    // Keys are read through a few literals; a key's text picks its entry, so a buffer reused
    // for another key meets that key's entry.
    uint32_t hash = static_cast<uint32_t>(keyLength);
    for (size_t i = keyLength > 12 ? keyLength - 12 : 0; i < keyLength; ++i) hash = hash * 31u + key[i];
    const size_t slot = hash % kRememberedKeys;
    return &mRemembered[slot];
}

void JsonSettingsStore::Remember(const char16_t* key, size_t keyLength, Container* container, JsonDomObject* root) {
    RememberedKey* entry = FindRemembered(key, keyLength);
    if (!entry || !container || container->GetRoot() != root) return;
    entry->mLength = 0;
    // The walk once more, noting where each component was found.
    const size_t dot = FindChar(key, 0, keyLength, u'.');
    size_t position = dot + 1;
    JsonDomNode* node = root;
    int32_t depth = 0;
    while (position <= keyLength) {
        if (depth == kMaxRememberedDepth || !IsObject(node)) return;
        const size_t end = FindChar(key, position, keyLength, u'.');
        char name[kMaxRememberedKeyLength];
        for (size_t i = position; i < end; ++i) {
            if (key[i] >= 0x80) return;
            name[i - position] = static_cast<char>(key[i]);
        }
        JsonDomObject* object = node->AsJsonDomObject();
        const auto member = object->FindMember(name, end - position, 0);
        if (member == object->mMembers.end() || !member->mNode || member->mName.size() != end - position) return;
        std::memcpy(entry->mNames + (position - dot - 1), member->mName.data(), end - position);
        entry->mStart[depth] = static_cast<uint32_t>(position);
        entry->mComponentLength[depth] = static_cast<uint32_t>(end - position);
        entry->mIndex[depth] = static_cast<uint32_t>(member - object->mMembers.begin());
        ++depth;
        node = member->mNode;
        position = end + 1;
    }
    std::memcpy(entry->mKey, key, keyLength * sizeof(char16_t));
    entry->mLength = keyLength;
    entry->mContainersVersion = mContainersVersion;
    entry->mContainer = container;
    entry->mDepth = depth;
}

bool JsonSettingsStore::StillLeadsThere(const RememberedKey& entry, const char16_t* key, size_t keyLength,
                                        Location& out) const {
    // The container list as it was: the container is alive and still the one the key names.
    if (entry.mLength != keyLength || entry.mContainersVersion != mContainersVersion || entry.mDepth == 0) return false;
    if (std::memcmp(entry.mKey, key, entry.mLength * sizeof(char16_t)) != 0) return false;
    JsonDomObject* object = entry.mContainer->GetRoot();
    if (!object) return false;
    // From the live root down, each member read is one of a live object, and the answer is the
    // member now at each remembered place: one removed or renamed there, or one of the same name
    // come before it, sends the key to Walk.
    const size_t namesFrom = entry.mStart[0];
    for (int32_t level = 0;; ++level) {
        const size_t index = entry.mIndex[level];
        if (index >= object->mMembers.size()) return false;
        const char16_t* component = key + entry.mStart[level];
        const size_t length = entry.mComponentLength[level];
        auto matches = [component, length](const Zazi::Json::JsonDomText& name) {
            if (name.size() != length) return false;
            const char* text = name.data();
            for (size_t i = 0; i < length; ++i) {
                if (FoldAscii(static_cast<unsigned char>(text[i])) != FoldAscii(component[i])) return false;
            }
            return true;
        };
        // The member's name as it was when found (which matched the component then).
        const Zazi::Json::JsonDomObjectValue& member = object->mMembers[index];
        if (!member.mNode || member.mName.size() != length ||
            std::memcmp(member.mName.data(), entry.mNames + (entry.mStart[level] - namesFrom), length) != 0)
            return false;
        for (size_t before = 0; before < index; ++before) {
            if (matches(object->mMembers[before].mName)) return false;
        }
        if (level + 1 == entry.mDepth) {
            out = Location{member.mNode, object, index};
            return true;
        }
        if (!IsObject(member.mNode)) return false;
        object = member.mNode->AsJsonDomObject();
    }
}

JsonDomNode* JsonSettingsStore::FindNode(const char16_t* key, JsonDomNode* start, bool silent) {
    Zazi::Thread::AutoFutex lock(mLock);
    return Resolve(key, Length16(key), start, silent).mNode;
}

JsonDomNode* JsonSettingsStore::WalkPath(const char16_t* key, JsonDomNode* node, bool, int32_t index) {
    Zazi::Thread::AutoFutex lock(mLock);
    if (!key || index < 0) return nullptr;
    return Walk(key, Length16(key), static_cast<size_t>(index), node).mNode;
}

bool JsonSettingsStore::HasKey(const char16_t* key, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    return Resolve(key, Length16(key), start, true).mNode != nullptr;
}

// ---- Reading ----

JsonDomObject* JsonSettingsStore::GetObject(const char16_t* key, JsonDomNode* start, bool silent) {
    Zazi::Thread::AutoFutex lock(mLock);
    JsonDomNode* node = Resolve(key, Length16(key), start, silent).mNode;
    return IsObject(node) ? node->AsJsonDomObject() : nullptr;
}

JsonDomObject* JsonSettingsStore::GetObject(const char* key, JsonDomNode* start) {
    return GetObject(WideKey(key).Get(), start, false);
}

JsonDomArray* JsonSettingsStore::GetArray(const char16_t* key, JsonDomNode* start, bool silent) {
    Zazi::Thread::AutoFutex lock(mLock);
    JsonDomNode* node = Resolve(key, Length16(key), start, silent).mNode;
    return IsArray(node) ? node->AsJsonDomArray() : nullptr;
}

JsonDomArray* JsonSettingsStore::GetArray(const char* key, JsonDomNode* start) {
    return GetArray(WideKey(key).Get(), start, false);
}

// ---- Numbers through the rule ----

namespace {

namespace OutsideAmount = Zazi::Json::OutsideAmount;

// The key as the rule's log names it; made only for a number that is refused.
kelvstl::string KeySource(const char16_t* key) {
    kelvstl::string text;
    if (!key || ToUtf8(text, key, Length16(key))) return text;
    // A fresh string rather than the converted one assigned anew: the optimiser cannot bound the
    // length a failed conversion left, and warns of a copy past any object's size.
    return kelvstl::string(1, '?');
}

} // namespace

bool JsonSettingsStore::ReadGain(const char16_t* key, OutsideAmount::Kind kind, int32_t& out, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    int64_t value = 0;
    if (!JsonUtil::GetInt64(Resolve(key, Length16(key), start, true).mNode, value)) return false;
    if (value >= 0 && value <= OutsideAmount::Ceiling(kind) && value <= INT32_MAX) {
        out = static_cast<int32_t>(value);
        return true;
    }
    return OutsideAmount::Gain(value, kind, out, KeySource(key).c_str());
}

bool JsonSettingsStore::ReadGain(const char* key, OutsideAmount::Kind kind, int32_t& out, JsonDomNode* start) {
    return ReadGain(WideKey(key).Get(), kind, out, start);
}

int32_t JsonSettingsStore::GetGain(const char16_t* key, OutsideAmount::Kind kind, JsonDomNode* start) {
    int32_t value = 0;
    ReadGain(key, kind, value, start);
    return value;
}

bool JsonSettingsStore::ReadField(const char16_t* key, int32_t min, int32_t max, int32_t& out, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    int64_t value = 0;
    if (!JsonUtil::GetInt64(Resolve(key, Length16(key), start, true).mNode, value)) return false;
    if (value >= min && value <= max) {
        out = static_cast<int32_t>(value);
        return true;
    }
    return OutsideAmount::Field(value, min, max, out, KeySource(key).c_str());
}

bool JsonSettingsStore::ReadField(const char* key, int32_t min, int32_t max, int32_t& out, JsonDomNode* start) {
    return ReadField(WideKey(key).Get(), min, max, out, start);
}

int32_t JsonSettingsStore::GetField(const char16_t* key, int32_t min, int32_t max, JsonDomNode* start) {
    int32_t value = 0;
    ReadField(key, min, max, value, start);
    return value;
}

bool JsonSettingsStore::ReadTime(const char16_t* key, OutsideAmount::Kind kind, int64_t& out, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    int64_t value = 0;
    if (!JsonUtil::GetInt64(Resolve(key, Length16(key), start, true).mNode, value)) return false;
    if (value >= 0 && value <= OutsideAmount::Ceiling(kind)) {
        out = value;
        return true;
    }
    return OutsideAmount::Time(value, kind, out, KeySource(key).c_str());
}

bool JsonSettingsStore::ReadFraction(const char16_t* key, OutsideAmount::Kind kind, double& out, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    return OutsideAmount::ReadFraction(Resolve(key, Length16(key), start, true).mNode, kind, out, KeySource(key).c_str());
}

bool JsonSettingsStore::ReadFactor(const char16_t* key, double max, double& out, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    return OutsideAmount::ReadFactor(Resolve(key, Length16(key), start, true).mNode, max, out, KeySource(key).c_str());
}

int32_t JsonSettingsStore::GetIntTruncating(const char16_t* key, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    int32_t value = 0;
    JsonUtil::GetIntTruncating(Resolve(key, Length16(key), start, false).mNode, value);
    return value;
}

int32_t JsonSettingsStore::GetIntTruncating(const char* key, JsonDomNode* start) {
    return GetIntTruncating(WideKey(key).Get(), start);
}

int64_t JsonSettingsStore::GetInt64(const char16_t* key, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    int64_t value = 0;
    JsonUtil::GetInt64(Resolve(key, Length16(key), start, false).mNode, value);
    return value;
}

double JsonSettingsStore::GetDouble(const char16_t* key, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    double value = 0.0;
    JsonUtil::GetDouble(Resolve(key, Length16(key), start, false).mNode, value);
    return value;
}

double JsonSettingsStore::GetDouble(const char* key, JsonDomNode* start) {
    return GetDouble(WideKey(key).Get(), start);
}

bool JsonSettingsStore::GetBool(const char16_t* key, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    bool value = false;
    JsonUtil::GetBool(Resolve(key, Length16(key), start, false).mNode, value);
    return value;
}

kelvstl::string JsonSettingsStore::GetString(const char16_t* key, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    kelvstl::string value;
    JsonUtil::GetString(Resolve(key, Length16(key), start, false).mNode, value);
    return value;
}

kelvstl::string16 JsonSettingsStore::GetWideString(const char16_t* key, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    kelvstl::string16 value;
    if (!WideOfNode(Resolve(key, Length16(key), start, false).mNode, value)) value.clear();
    return value;
}

bool JsonSettingsStore::TryGetIntTruncating(const char16_t* key, int32_t& out, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    JsonDomNode* node = Resolve(key, Length16(key), start, true).mNode;
    if (!node) return false;
    out = 0;
    JsonUtil::GetIntTruncating(node, out);
    return true;
}

bool JsonSettingsStore::TryGetIntTruncating(const char* key, int32_t& out, JsonDomNode* start) {
    return TryGetIntTruncating(WideKey(key).Get(), out, start);
}

bool JsonSettingsStore::TryGetInt64(const char16_t* key, int64_t& out, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    JsonDomNode* node = Resolve(key, Length16(key), start, true).mNode;
    if (!node) return false;
    out = 0;
    JsonUtil::GetInt64(node, out);
    return true;
}

bool JsonSettingsStore::TryGetDouble(const char16_t* key, double& out, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    JsonDomNode* node = Resolve(key, Length16(key), start, true).mNode;
    if (!node) return false;
    out = 0.0;
    JsonUtil::GetDouble(node, out);
    return true;
}

bool JsonSettingsStore::TryGetDouble(const char* key, double& out, JsonDomNode* start) {
    return TryGetDouble(WideKey(key).Get(), out, start);
}

bool JsonSettingsStore::TryGetBool(const char16_t* key, bool& out, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    JsonDomNode* node = Resolve(key, Length16(key), start, true).mNode;
    if (!node) return false;
    out = false;
    JsonUtil::GetBool(node, out);
    return true;
}

bool JsonSettingsStore::TryGetBool(const char* key, bool& out, JsonDomNode* start) {
    return TryGetBool(WideKey(key).Get(), out, start);
}

bool JsonSettingsStore::TryGetString(const char16_t* key, kelvstl::string& out, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    return JsonUtil::GetString(Resolve(key, Length16(key), start, true).mNode, out);
}

bool JsonSettingsStore::TryGetString(const char* key, kelvstl::string& out, JsonDomNode* start) {
    return TryGetString(WideKey(key).Get(), out, start);
}

bool JsonSettingsStore::TryGetWideString(const char16_t* key, kelvstl::string16& out, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    JsonDomNode* node = Resolve(key, Length16(key), start, true).mNode;
    if (!node) return false;
    kelvstl::string16 value;
    if (WideOfNode(node, value)) out.swap(value);
    else out.clear();
    return true;
}

// ---- Writing ----

namespace {

// The node at the location as a node of the kind. A number, boolean, string or null of another
// kind is replaced in its member entry by a fresh node; objects and arrays are never thrown
// away by a scalar write, and a container's root has no entry to replace.
JsonDomNode* NodeOfKind(JsonDomNode* node, JsonDomObject* parent, size_t index, int32_t kind) {
    if (!node) return nullptr;
    if (node->mKind == kind) return node;
    if (!parent || !IsScalarKind(node->mKind) || index >= parent->mMembers.size()) return nullptr;
    JsonDomObjectValue& member = parent->mMembers[index];
    if (member.mNode != node) return nullptr;
    JsonDomNode* fresh = parent->CreateNode(kind);
    if (!fresh) return nullptr;
    member.mNode = fresh;
    JsonDomNode::DestroyNode(node);
    return fresh;
}

} // namespace

bool JsonSettingsStore::SetIntegerValue(const char16_t* key, int64_t value, JsonDomNode* start, bool create) {
    Zazi::Thread::AutoFutex lock(mLock);
    const Location location = Resolve(key, Length16(key), start, create);
    if (!location.mNode) return create && CreateInt64(key, value, start) != nullptr;
    JsonDomNode* node = NodeOfKind(location.mNode, location.mParent, location.mIndex, JsonDomNode::kKindInteger);
    if (!node) return false;
    static_cast<Zazi::Json::JsonDomInteger*>(node)->mValue = value;
    return true;
}

bool JsonSettingsStore::SetBoolValue(const char16_t* key, bool value, JsonDomNode* start, bool create) {
    Zazi::Thread::AutoFutex lock(mLock);
    const Location location = Resolve(key, Length16(key), start, create);
    if (!location.mNode) return create && CreateBool(key, value, start) != nullptr;
    JsonDomNode* node = NodeOfKind(location.mNode, location.mParent, location.mIndex, JsonDomNode::kKindBool);
    if (!node) return false;
    static_cast<Zazi::Json::JsonDomBool*>(node)->mValue = value;
    return true;
}

bool JsonSettingsStore::SetStringValue(const char16_t* key, const char* value, size_t length, JsonDomNode* start,
                                       bool create) {
    Zazi::Thread::AutoFutex lock(mLock);
    const Location location = Resolve(key, Length16(key), start, create);
    if (!location.mNode) {
        if (!create) return false;
        JsonDomNode* node = CreateMember(key, start, JsonDomNode::kKindString);
        if (node) node->AsJsonDomString()->mValue.assign(value, length);
        return node != nullptr;
    }
    JsonDomNode* node = NodeOfKind(location.mNode, location.mParent, location.mIndex, JsonDomNode::kKindString);
    if (!node) return false;
    node->AsJsonDomString()->mValue.assign(value, length);
    return true;
}

bool JsonSettingsStore::SetInt(const char16_t* key, int32_t value, JsonDomNode* start) {
    return SetIntegerValue(key, value, start, true);
}

bool JsonSettingsStore::SetInt64(const char16_t* key, int64_t value, JsonDomNode* start) {
    return SetIntegerValue(key, value, start, true);
}

bool JsonSettingsStore::SetBool(const char16_t* key, bool value, JsonDomNode* start) {
    return SetBoolValue(key, value, start, true);
}

bool JsonSettingsStore::SetString(const char16_t* key, const char* value, JsonDomNode* start) {
    return SetStringValue(key, value ? value : "", value ? std::strlen(value) : 0, start, true);
}

bool JsonSettingsStore::SetWideString(const char16_t* key, const char16_t* value, JsonDomNode* start) {
    kelvstl::string text;
    StoredTextOfWide(text, value, Length16(value));
    return SetStringValue(key, text.data(), text.size(), start, true);
}

bool JsonSettingsStore::SetIntExisting(const char16_t* key, int32_t value, JsonDomNode* start) {
    return SetIntegerValue(key, value, start, false);
}

bool JsonSettingsStore::SetIntExisting(const char* key, int32_t value, JsonDomNode* start) {
    return SetIntegerValue(WideKey(key).Get(), value, start, false);
}

bool JsonSettingsStore::SetInt64Existing(const char16_t* key, int64_t value, JsonDomNode* start) {
    return SetIntegerValue(key, value, start, false);
}

bool JsonSettingsStore::SetBoolExisting(const char16_t* key, bool value, JsonDomNode* start) {
    return SetBoolValue(key, value, start, false);
}

bool JsonSettingsStore::SetStringExisting(const char16_t* key, const char* value, JsonDomNode* start) {
    return SetStringValue(key, value ? value : "", value ? std::strlen(value) : 0, start, false);
}

bool JsonSettingsStore::SetWideStringExisting(const char16_t* key, const char16_t* value, JsonDomNode* start) {
    kelvstl::string text;
    StoredTextOfWide(text, value, Length16(value));
    return SetStringValue(key, text.data(), text.size(), start, false);
}

// ---- Creating ----

JsonDomObject* JsonSettingsStore::FindCreateParent(const char16_t* key, size_t keyLength, JsonDomNode* start,
                                                   size_t& nameStart) {
    // Everything before the last '.' names the parent; a key without one creates in the start
    // node itself.
    if (!key) return nullptr;
    const size_t dot = FindLastChar(key, keyLength, u'.');
    JsonDomNode* parent = start;
    nameStart = 0;
    if (dot < keyLength) {
        parent = Resolve(key, dot, start, false).mNode;
        nameStart = dot + 1;
    }
    return IsObject(parent) ? parent->AsJsonDomObject() : nullptr;
}

JsonDomNode* JsonSettingsStore::CreateMember(const char16_t* key, JsonDomNode* start, int32_t kind,
                                             JsonDomNode* copyOf) {
    const size_t keyLength = Length16(key);
    size_t nameStart = 0;
    JsonDomObject* parent = FindCreateParent(key, keyLength, start, nameStart);
    kelvstl::string name;
    if (!parent || !ToUtf8(name, key + nameStart, keyLength - nameStart)) return nullptr;
    // New nodes come from the parent's allocator, so the whole tree shares one.
    JsonDomNode* node = copyOf ? copyOf->Clone() : parent->CreateNode(kind);
    if (!node) return nullptr;
    parent->mMembers.emplace_back(parent->GetAllocator(), parent->GetAllocationFlags());
    JsonDomObjectValue& member = parent->mMembers.back();
    member.mName.assign(name.data(), name.size());
    member.mNode = node;
    return node;
}

JsonDomNode* JsonSettingsStore::CreateInt(const char16_t* key, int32_t value, JsonDomNode* start) {
    return CreateInt64(key, value, start);
}

JsonDomNode* JsonSettingsStore::CreateInt64(const char16_t* key, int64_t value, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    JsonDomNode* node = CreateMember(key, start, JsonDomNode::kKindInteger);
    if (node) static_cast<Zazi::Json::JsonDomInteger*>(node)->mValue = value;
    return node;
}

JsonDomNode* JsonSettingsStore::CreateBool(const char16_t* key, bool value, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    JsonDomNode* node = CreateMember(key, start, JsonDomNode::kKindBool);
    if (node) static_cast<Zazi::Json::JsonDomBool*>(node)->mValue = value;
    return node;
}

JsonDomNode* JsonSettingsStore::CreateDouble(const char16_t* key, double value, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    JsonDomNode* node = CreateMember(key, start, JsonDomNode::kKindDouble);
    if (node) static_cast<Zazi::Json::JsonDomDouble*>(node)->mValue = value;
    return node;
}

JsonDomNode* JsonSettingsStore::CreateString(const char16_t* key, const char* value, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    JsonDomNode* node = CreateMember(key, start, JsonDomNode::kKindString);
    if (node && value) node->AsJsonDomString()->mValue.assign(value);
    return node;
}

JsonDomNode* JsonSettingsStore::CreateWideString(const char16_t* key, const char16_t* value, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    kelvstl::string text;
    StoredTextOfWide(text, value, Length16(value));
    JsonDomNode* node = CreateMember(key, start, JsonDomNode::kKindString);
    if (node) node->AsJsonDomString()->mValue.assign(text.data(), text.size());
    return node;
}

JsonDomObject* JsonSettingsStore::CreateObject(const char16_t* key, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    JsonDomNode* node = CreateMember(key, start, JsonDomNode::kKindObject);
    return node ? node->AsJsonDomObject() : nullptr;
}

JsonDomArray* JsonSettingsStore::CreateArray(const char16_t* key, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    JsonDomNode* node = CreateMember(key, start, JsonDomNode::kKindArray);
    return node ? node->AsJsonDomArray() : nullptr;
}

JsonDomNode* JsonSettingsStore::CreateCopy(const char16_t* key, JsonDomNode* node, JsonDomNode* start) {
    Zazi::Thread::AutoFutex lock(mLock);
    if (!node) return nullptr;
    return CreateMember(key, start, JsonDomNode::kKindNone, node);
}

// ---- Removing and array searches ----

bool JsonSettingsStore::RemoveMember(const char* name, JsonDomNode* object) {
    Zazi::Thread::AutoFutex lock(mLock);
    if (!name || !IsObject(object)) return false;
    JsonDomObject* target = object->AsJsonDomObject();
    const auto member = target->FindMember(name, 0);
    if (member == target->mMembers.end()) return false;
    target->mMembers.erase(member);
    return true;
}

JsonDomObject* JsonSettingsStore::FindArrayItemByInt(JsonDomNode* array, const char16_t* subKey, int32_t value) {
    return FindArrayItemByTwoInts(array, subKey, value, nullptr, 0);
}

JsonDomObject* JsonSettingsStore::FindArrayItemByTwoInts(JsonDomNode* array, const char16_t* subKey1, int32_t value1,
                                                         const char16_t* subKey2, int32_t value2) {
    Zazi::Thread::AutoFutex lock(mLock);
    if (!IsArray(array) || !subKey1) return nullptr;
    const size_t length1 = Length16(subKey1);
    const size_t length2 = Length16(subKey2);
    for (JsonDomNode* element : array->AsJsonDomArray()->mElements) {
        if (!IsObject(element)) continue;
        int64_t first = 0;
        JsonUtil::GetInt64(Walk(subKey1, length1, 0, element).mNode, first);
        if (first != value1) continue;
        if (subKey2) {
            int64_t second = 0;
            JsonUtil::GetInt64(Walk(subKey2, length2, 0, element).mNode, second);
            if (second != value2) continue;
        }
        return element->AsJsonDomObject();
    }
    return nullptr;
}

JsonDomObject* JsonSettingsStore::FindArrayItemByString(JsonDomNode* array, const char16_t* subKey,
                                                        const char16_t* value) {
    Zazi::Thread::AutoFutex lock(mLock);
    if (!IsArray(array) || !subKey) return nullptr;
    const size_t keyLength = Length16(subKey);
    const std::u16string_view wanted(value ? value : u"", Length16(value));
    kelvstl::string16 text;
    for (JsonDomNode* element : array->AsJsonDomArray()->mElements) {
        if (!IsObject(element)) continue;
        if (!WideOfNode(Walk(subKey, keyLength, 0, element).mNode, text)) text.clear();
        if (std::u16string_view(text) == wanted) return element->AsJsonDomObject();
    }
    return nullptr;
}

bool JsonSettingsStore::RemoveArrayItemByString(JsonDomNode* array, const char* name, const char* value) {
    Zazi::Thread::AutoFutex lock(mLock);
    if (!IsArray(array) || !name) return false;
    const std::string_view wanted(value ? value : "");
    auto& elements = array->AsJsonDomArray()->mElements;
    for (auto it = elements.begin(); it != elements.end(); ++it) {
        if (!IsObject(*it)) continue;
        JsonDomObject* element = (*it)->AsJsonDomObject();
        const auto member = element->FindMember(name, 0);
        std::string_view text;
        if (member != element->mMembers.end() && member->mNode && member->mNode->mKind == JsonDomNode::kKindString) {
            const Zazi::Json::JsonDomText& held = member->mNode->AsJsonDomString()->mValue;
            text = std::string_view(held.data(), held.size());
        }
        if (text != wanted) continue;
        JsonDomNode* removed = *it;
        elements.erase(it);
        JsonDomNode::DestroyNode(removed);
        return true;
    }
    return false;
}

bool JsonSettingsStore::AppendArrayFromWriterText(JsonDomNode* target, JsonUtil::StringJsonWriter& writer,
                                                  bool clear) {
    Zazi::Thread::AutoFutex lock(mLock);
    if (!IsArray(target)) return false;
    const kelvstl::string text(writer.GetText());
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), false);
    JsonDomObject* root = JsonUtil::GetRootObject(&document);
    JsonDomNode* source = root ? Zazi::Json::GetNodeByPath(root, "/#0") : nullptr;
    if (!IsArray(source)) return false;

    // All copies are made before the target changes, so a copy that fails leaves it as it was.
    JsonDomArray* into = target->AsJsonDomArray();
    JsonDomArray::ElementList copies(into->GetAllocator());
    bool ok = true;
    for (JsonDomNode* element : source->AsJsonDomArray()->mElements) {
        JsonDomNode* copy = element ? element->Clone() : nullptr;
        if (!copy) {
            ok = false;
            break;
        }
        copies.push_back(copy);
    }
    if (!ok) {
        for (JsonDomNode* copy : copies) JsonDomNode::DestroyNode(copy);
        return false;
    }
    if (clear) {
        for (JsonDomNode* element : into->mElements) JsonDomNode::DestroyNode(element);
        into->mElements.clear();
    }
    for (JsonDomNode* copy : copies) into->mElements.push_back(copy);
    return true;
}

kelvstl::string JsonSettingsStore::NodeToText(JsonDomNode* node) {
    Zazi::Thread::AutoFutex lock(mLock);
    kelvstl::string text;
    if (!WriteNodeText(node, text)) text.clear();
    return text;
}

int32_t JsonSettingsStore::GetPlayerDataEnergy(const Zazi::RivoriApp::NetworkUserProfile*) {
    return GetGain(u"PlayerData.Energy", OutsideAmount::Kind::kEnergy);
}

int32_t JsonSettingsStore::GetPlayerDataAvatarIconId(const Zazi::RivoriApp::NetworkUserProfile*) {
    return GetGain(u"PlayerData.AvatarIconId", OutsideAmount::Kind::kId);
}
