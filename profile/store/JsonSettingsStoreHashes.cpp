// The data files' recorded hashes and the replacement of a container by text from the server.
#include "profile/store/JsonSettingsStore.h"

#include "data/io/Md5.h"
#include "data/json/JsonDomNode.h"
#include "runtime/ConvertToUtf8.h"
#include "runtime/Trace.h"

#include <cstdio>

namespace {

constexpr const char* kHashesTraceName = "JsonSettingsStore";

// The key is a dotted path: "Shop" gives "LocalFileHash.Shop", to which GetLocalFileHash adds
// ".Hash". The name is appended unchecked, so callers rule out null first.
kelvstl::string16 EntryKey(const char16_t* name) {
    kelvstl::string16 key(u"LocalFileHash.");
    key += name;
    return key;
}

} // namespace

// The version decides whether to hash at all: while the recorded one equals the container's own
// "Version", the stored hash is returned, so content changed under the same version keeps its old
// hash. An empty string means there was no such object.
kelvstl::string JsonSettingsStore::UpdateLocalFileHash(const char16_t* name) {
    Zazi::Thread::AutoFutex lock(mLock);
    Zazi::Json::JsonDomObject* root = name ? GetObject(name, nullptr, true) : nullptr;
    if (!root) return kelvstl::string();
    const kelvstl::string version = GetString(u"Version", root);
    if (IsLocalFileHashCurrent(name, version.c_str())) return GetLocalFileHash(name);

    kelvstl::string text = NodeToText(root);
    // Line feeds are left out of the digest, so "{\n}" and "{}" hash alike. Other whitespace still
    // counts.
    kelvstl::string flat;
    flat.reserve(text.size());
    for (char c : text)
        if (c != '\n') flat += c;
    uint8_t digest[Md5DigestSize];
    ComputeMd5Digest(flat.data(), flat.size(), digest);
    char hash[Md5DigestSize * 2 + 1];
    // Each call writes two digits and a terminator, which the next pair overwrites. The last
    // terminator fills the extra byte of the array.
    for (size_t i = 0; i < Md5DigestSize; ++i) std::snprintf(hash + i * 2, 3, "%02x", digest[i]);
    SetLocalFileHash(name, hash, version.c_str());
    return kelvstl::string(hash);
}

bool JsonSettingsStore::IsLocalFileHashCurrent(const char16_t* name, const char* version) {
    // UpdateLocalFileHash calls this with mLock already held, so the lock must let its owner take
    // it again.
    Zazi::Thread::AutoFutex lock(mLock);
    Zazi::Json::JsonDomObject* entries = GetObject(u"LocalFileHash", nullptr, true);
    if (!entries || !name) return false;
    Zazi::Json::JsonDomNode* entry = FindNode(name, entries, true);
    // An entry without "Hash" is not current even if its version matches; otherwise
    // UpdateLocalFileHash would skip computing the missing hash.
    if (!entry || !FindNode(u"Hash", entry, true) || !FindNode(u"Version", entry, true)) return false;
    kelvstl::string recorded;
    if (!TryGetString(u"Version", recorded, entry)) return false;
    // A null version compares as empty text, matching how SetLocalFileHash stores it.
    return recorded == (version ? version : "");
}

kelvstl::string JsonSettingsStore::GetLocalFileHash(const char16_t* name) {
    if (!name) return kelvstl::string();
    kelvstl::string16 key = EntryKey(name);
    key += u".Hash";
    kelvstl::string hash;
    TryGetString(key.c_str(), hash);
    return hash;
}

bool JsonSettingsStore::SetLocalFileHash(const char16_t* name, const char* hash, const char* version) {
    Zazi::Thread::AutoFutex lock(mLock);
    // The "LocalFileHash" container must already exist; only the entry inside it is created here.
    if (!name || !GetRoot(u"LocalFileHash")) return false;
    const kelvstl::string16 key = EntryKey(name);
    if (!FindNode(key.c_str(), nullptr, true)) CreateObject(key.c_str());
    Zazi::Json::JsonDomObject* entry = GetObject(key.c_str(), nullptr, true);
    if (!entry) return false;
    SetString(u"Hash", hash ? hash : "", entry);
    SetString(u"Version", version ? version : "", entry);
    return true;
}

// A dot is refused only in first place: "Shop.v2" passes, while "../Shop" and "a/b" fail.
bool JsonSettingsStore::IsPlainContainerName(const char16_t* name) {
    if (!name || name[0] == 0 || name[0] == u'.') return false;
    for (const char16_t* c = name; *c; ++c) {
        if (*c == u'/' || *c == u'\\' || *c == u':' || *c < 0x20) return false;
    }
    return true;
}

namespace {

JsonSettingsStore::IReplacementListener* sReplacementListener = nullptr;

} // namespace

// False can also mean that the container was replaced in memory but saving it failed.
bool JsonSettingsStore::ReplaceContainerFromText(const char16_t* name, const char16_t* text) {
    kelvstl::string nameUtf8;
    if (name) Zazi::StdC::ConvertToUtf8(nameUtf8, name);
    if (!IsPlainContainerName(name) || !FindContainer(name)) {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kHashesTraceName, 0, "Error: refused replacement of unknown container %s",
                   nameUtf8.c_str());
        return false;
    }
    // Parsed before anything is replaced: a broken download keeps the container it was for.
    Container* replacement = new Container(text ? text : u"", name);
    if (!replacement || !replacement->GetRoot()) {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kHashesTraceName, 0, "Error: replacement text for %s is not a JSON object",
                   nameUtf8.c_str());
        // AddContainer has not been given the object yet, so it must be freed here.
        delete replacement;
        return false;
    }
    kelvstl::string16 savedName;
    bool saved = false;
    {
        Zazi::Thread::AutoFutex lock(mLock);
        // The replacement keeps the stored name's letter case, so it saves over the same file.
        if (Container* old = FindContainer(name)) replacement->mName = old->mName;
        // The name is copied before the object is handed over, so the save and the listener do not
        // depend on the replacement still existing.
        savedName = replacement->mName;
        AddContainer(replacement);
        saved = SaveContainer(savedName.c_str());
    }
    // Runs after the lock's scope ends, and also when the save failed, since the container in
    // memory has changed either way.
    if (IReplacementListener* listener = sReplacementListener) listener->OnContainerReplaced(savedName.c_str());
    return saved;
}

void JsonSettingsStore::SetReplacementListener(IReplacementListener* listener) { sReplacementListener = listener; }

JsonSettingsStore::IReplacementListener* JsonSettingsStore::GetReplacementListener() { return sReplacementListener; }
