#include "data/resources/PackTool.h"

#include "data/io/DirectoryIterator.h"
#include "data/io/FileStream.h"
#include "data/io/FileUtil.h"
#include "data/io/Path.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Manager.h"
#include "data/resources/Record.h"
#include "runtime/Printf.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>

namespace Zazi::ResourceMan::PackTool {
namespace {

using Bytes = std::vector<char, kelvstl::allocator<char>>;

constexpr const char16_t* kTempPrefix = u".vududa-pack-";

struct NamedKey {
    ResourceKey mKey;
    kelvstl::string mName;
};
using NamedKeyList = std::vector<NamedKey, kelvstl::allocator<NamedKey>>;

void Report(kelvstl::string* messages, const char* format, ...) {
    char line[1400];
    va_list args;
    va_start(args, format);
    StdC::Vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    ZAZI_TRACE(Trace::kTraceKindTrace, "vududa-pack", 0, "%s", line);
    if (messages) {
        messages->append(line);
        messages->push_back('\n');
    }
}

kelvstl::string16 ToUtf16(const char* text) {
    kelvstl::string16 result;
    if (!text) return result;
    const int32_t units = StdC::Utf8ToUtf16(nullptr, 0, text, -1);
    if (units <= 0) return result;
    result.resize(static_cast<size_t>(units) + 1);
    StdC::Utf8ToUtf16(result.data(), units + 1, text, -1);
    result.resize(static_cast<size_t>(units));
    return result;
}

kelvstl::string ToUtf8(const char16_t* text, size_t length) {
    kelvstl::string result;
    const int32_t bytes = StdC::Utf16ToUtf8(nullptr, 0, text, static_cast<int32_t>(length));
    if (bytes <= 0) return result;
    result.resize(static_cast<size_t>(bytes) + 1);
    StdC::Utf16ToUtf8(result.data(), bytes + 1, text, static_cast<int32_t>(length));
    result.resize(static_cast<size_t>(bytes));
    return result;
}

// A name from a package as it may be shown: control characters become '?'.
kelvstl::string Printable(const kelvstl::string& name) {
    kelvstl::string shown(name);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return shown;
}

kelvstl::string KeyText(const ResourceKey& key) {
    char text[40];
    StdC::Snprintf(text, sizeof(text), "0x%08x!0x%08x.0x%08x", key.mGroup, key.mInstance, key.mType);
    return kelvstl::string(text);
}

bool KeyBefore(const ResourceKey& a, const ResourceKey& b) {
    if (a.mGroup != b.mGroup) return a.mGroup < b.mGroup;
    if (a.mInstance != b.mInstance) return a.mInstance < b.mInstance;
    return a.mType < b.mType;
}

kelvstl::string FolderOf(const char* path) {
    kelvstl::string folder(path);
    const size_t slash = folder.find_last_of('/');
    folder.resize(slash == kelvstl::string::npos ? 0 : slash + 1);
    return folder;
}

bool ReadStream(IO::IStream* stream, Bytes& bytes) {
    const uint32_t size = stream->GetSize();
    if (size == IO::StreamErrorValue) return false;
    bytes.resize(size);
    uint32_t done = 0;
    while (done < size) {
        const uint32_t got = stream->Read(bytes.data() + done, size - done);
        if (got == 0 || got == IO::StreamErrorValue) return false;
        done += got;
    }
    return true;
}

bool ReadFile(const kelvstl::string16& path, Bytes& bytes) {
    IO::FileStream file(path.c_str());
    if (!file.Open(IO::AccessRead, IO::OpenExisting)) return false;
    const bool ok = ReadStream(&file, bytes);
    file.Close();
    return ok;
}

// Writes the bytes into a new file in the folder and renames it onto the target: a link or a
// file already at the target is replaced, never written through.
bool WriteFileReplacing(const kelvstl::string16& folder, const kelvstl::string16& target, const Bytes& bytes) {
    char16_t temporary[IO::kFilePathCapacity];
    if (!IO::File::MakeTempFile(temporary, folder.c_str(), kTempPrefix, nullptr, IO::kFilePathCapacity)) return false;
    IO::FileStream file(temporary);
    bool ok = file.Open(IO::AccessWrite, IO::OpenExisting);
    ok = ok && (bytes.empty() || file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())));
    ok = ok && file.Flush();
    ok = file.Close() && ok;
    ok = ok && IO::File::Move(temporary, target.c_str(), true);
    if (!ok) IO::File::Remove(temporary);
    return ok;
}

DatabasePackedFile* OpenPackage(const char* path, int32_t access, int32_t disposition) {
    DatabasePackedFile* database = DatabasePackedFile::Create();
    if (!database) return nullptr;
    database->AddRef();
    database->Init();
    const kelvstl::string16 location = ToUtf16(path);
    if (!database->SetLocation(location.c_str()) || !database->Open(access, disposition, false)) {
        database->Shutdown();
        database->Release();
        return nullptr;
    }
    return database;
}

void ClosePackage(DatabasePackedFile* database) {
    database->Shutdown();
    database->Release();
}

bool ReadRecord(DatabasePackedFile* database, const ResourceKey& key, Bytes& bytes) {
    Record* record = nullptr;
    if (!database->OpenRecord(key, &record, IO::AccessRead, IO::OpenExisting, kOpenDecode, nullptr)) return false;
    IO::IStream* stream = record->GetStream();
    const bool ok = stream && ReadStream(stream, bytes);
    record->RecordClose();
    record->Release();
    return ok;
}

bool ParseHex(const char* text, uint32_t* value) {
    uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else return false;
        result = (result << 4) | digit;
    }
    *value = result;
    return true;
}

// Lines of "0xGGGGGGGG!0xIIIIIIII.0xTTTTTTTT<TAB>name"; malformed lines are skipped.
NamedKeyList ParseNameTable(const Bytes& table, kelvstl::string* messages) {
    NamedKeyList names;
    constexpr size_t kKeyLength = 32;
    size_t at = 0;
    while (at < table.size()) {
        const auto lineEnd = std::find(table.begin() + static_cast<std::ptrdiff_t>(at), table.end(), '\n');
        const size_t end = static_cast<size_t>(lineEnd - table.begin());
        const char* line = table.data() + at;
        const size_t length = end - at;
        NamedKey entry;
        const bool wellFormed = length > kKeyLength + 1 && line[0] == '0' && line[1] == 'x' && line[10] == '!' &&
                                line[11] == '0' && line[12] == 'x' && line[21] == '.' && line[22] == '0' &&
                                line[23] == 'x' && line[kKeyLength] == '\t' &&
                                ParseHex(line + 2, &entry.mKey.mGroup) && ParseHex(line + 13, &entry.mKey.mInstance) &&
                                ParseHex(line + 24, &entry.mKey.mType) &&
                                std::memchr(line, 0, length) == nullptr;
        if (wellFormed) {
            entry.mName.assign(line + kKeyLength + 1, length - kKeyLength - 1);
            names.push_back(std::move(entry));
        } else if (length != 0) {
            Report(messages, "name table: skipped a malformed line");
        }
        at = end + 1;
    }
    return names;
}

} // namespace

bool BuildPackage(const char* folder, const char* package, const BuildOptions& options, kelvstl::string* messages) {
    if (!folder || !package || !*folder || !*package) {
        Report(messages, "build: a folder and a package are needed");
        return false;
    }
    kelvstl::string16 folder16 = ToUtf16(folder);
    if (folder16.empty()) {
        Report(messages, "build: the folder name is not UTF-8");
        return false;
    }
    if (folder16.back() != u'/') folder16.push_back(u'/');

    IO::DirectoryEntryList entries;
    IO::DirectoryLister::List(folder16.c_str(), entries, u"*", IO::ListFiles, INT32_MAX, false);
    std::vector<kelvstl::string16, kelvstl::allocator<kelvstl::string16>> names;
    for (const IO::DirectoryEntry& entry : entries) {
        if (entry.mType != IO::EntryFile) continue;
        const std::u16string_view name = entry.mName.View();
        names.emplace_back(name.data(), name.size());
    }
    std::sort(names.begin(), names.end());

    Manager manager;
    manager.Init();
    for (const TypeName& typeName : options.mTypeNames) {
        if (!manager.RegisterTypeName(typeName.mType, typeName.mName.c_str())) {
            Report(messages, "build: type 0x%08x has two names", typeName.mType);
            return false;
        }
    }

    NamedKeyList keys;
    for (const kelvstl::string16& name : names) {
        const kelvstl::string shown = ToUtf8(name.data(), name.size());
        if (name.find_first_of(u"\t\r\n") != kelvstl::string16::npos) {
            Report(messages, "build: %s: a file name with a tab or a line break cannot be stored",
                   Printable(shown).c_str());
            return false;
        }
        NamedKey entry;
        if (!manager.ParseKey(&entry.mKey, name.c_str(), options.mDefaultType, options.mDefaultGroup)) {
            Report(messages, "build: %s: no key for this name", shown.c_str());
            return false;
        }
        for (const NamedKey& other : keys) {
            if (other.mKey == entry.mKey) {
                Report(messages, "build: %s and %s have the same key %s", other.mName.c_str(), shown.c_str(),
                       KeyText(entry.mKey).c_str());
                return false;
            }
        }
        if (entry.mKey == kNameTableKey) {
            Report(messages, "build: %s has the key of the name table", shown.c_str());
            return false;
        }
        entry.mName = shown;
        keys.push_back(std::move(entry));
    }

    // Built beside the package and renamed over it, so a failed build leaves the old package.
    const kelvstl::string16 outputFolder = ToUtf16(FolderOf(package).c_str());
    char16_t temporary[IO::kFilePathCapacity];
    if (!IO::File::MakeTempFile(temporary, outputFolder.c_str(), kTempPrefix, nullptr, IO::kFilePathCapacity)) {
        Report(messages, "build: cannot create a file beside %s", package);
        return false;
    }
    DatabasePackedFile* database = DatabasePackedFile::Create();
    bool ok = database != nullptr;
    if (ok) {
        database->AddRef();
        database->SetCompression(options.mCompression);
        database->Init();
        ok = database->SetLocation(temporary) && database->Open(IO::AccessReadWrite, IO::CreateAlways, false);
        if (!ok) Report(messages, "build: cannot open the new package");
    }

    kelvstl::string table;
    for (size_t i = 0; ok && i < keys.size(); ++i) {
        Bytes bytes;
        if (!ReadFile(folder16 + names[i], bytes)) {
            Report(messages, "build: cannot read %s", keys[i].mName.c_str());
            ok = false;
            break;
        }
        if (bytes.size() >= 0x7FFFFFFFu) {
            Report(messages, "build: %s is too large for a package", keys[i].mName.c_str());
            ok = false;
            break;
        }
        Record* record = nullptr;
        ok = database->OpenRecord(keys[i].mKey, &record, IO::AccessReadWrite, IO::CreateNew, kOpenDecode, nullptr);
        if (ok) {
            IO::IStream* stream = record->GetStream();
            const bool wrote =
                bytes.empty() || (stream && stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size())));
            ok = record->RecordClose() && wrote;
            record->Release();
        }
        if (!ok) {
            Report(messages, "build: cannot store %s", keys[i].mName.c_str());
            break;
        }
        table.append(KeyText(keys[i].mKey));
        table.push_back('\t');
        table.append(keys[i].mName);
        table.push_back('\n');
    }
    if (ok) {
        Record* record = nullptr;
        ok = database->OpenRecord(kNameTableKey, &record, IO::AccessReadWrite, IO::CreateNew, kOpenDecode, nullptr);
        if (ok) {
            IO::IStream* stream = record->GetStream();
            const bool wrote =
                table.empty() || (stream && stream->Write(table.data(), static_cast<uint32_t>(table.size())));
            ok = record->RecordClose() && wrote;
            record->Release();
        }
        if (!ok) Report(messages, "build: cannot store the name table");
    }
    if (database) {
        if (!database->Close() && ok) {
            Report(messages, "build: cannot write the new package");
            ok = false;
        }
        ClosePackage(database);
    }
    const kelvstl::string16 target = ToUtf16(package);
    if (ok && !IO::File::Move(temporary, target.c_str(), true)) {
        Report(messages, "build: cannot move the new package to %s", package);
        ok = false;
    }
    if (!ok) IO::File::Remove(temporary);
    return ok;
}

bool ListPackage(const char* package, kelvstl::string* listing, kelvstl::string* messages) {
    DatabasePackedFile* database = package ? OpenPackage(package, IO::AccessRead, IO::OpenExisting) : nullptr;
    if (!database) {
        Report(messages, "list: cannot open %s as a package", package ? package : "(none)");
        return false;
    }
    ResourceKeyList keys;
    database->GetKeyList(&keys, nullptr);
    std::sort(keys.begin(), keys.end(), KeyBefore);
    Bytes table;
    NamedKeyList names;
    if (ReadRecord(database, kNameTableKey, table)) names = ParseNameTable(table, messages);

    bool ok = true;
    for (const ResourceKey& key : keys) {
        if (key == kNameTableKey) continue;
        RecordInfo info;
        if (!database->OpenRecord(key, nullptr, IO::AccessRead, IO::OpenExisting, 0, &info)) {
            ok = false;
            continue;
        }
        const auto named =
            std::find_if(names.begin(), names.end(), [&](const NamedKey& entry) { return entry.mKey == key; });
        char line[160];
        StdC::Snprintf(line, sizeof(line), "%s\t%u\t%u\t0x%04x\t", KeyText(key).c_str(), info.mMemorySize,
                       info.mDiskSize, info.mCompressionId);
        if (listing) {
            listing->append(line);
            listing->append(named != names.end() ? Printable(named->mName) : kelvstl::string("-"));
            listing->push_back('\n');
        }
    }
    ClosePackage(database);
    return ok;
}

bool ExtractPackage(const char* package, const char* folder, kelvstl::string* messages) {
    if (!folder || !*folder) {
        Report(messages, "extract: a folder is needed");
        return false;
    }
    DatabasePackedFile* database = package ? OpenPackage(package, IO::AccessRead, IO::OpenExisting) : nullptr;
    if (!database) {
        Report(messages, "extract: cannot open %s as a package", package ? package : "(none)");
        return false;
    }
    if (!IO::Directory::Create(folder)) {
        Report(messages, "extract: cannot create %s", folder);
        ClosePackage(database);
        return false;
    }
    kelvstl::string16 folder16 = ToUtf16(folder);
    if (folder16.empty()) {
        Report(messages, "extract: the folder name is not UTF-8");
        ClosePackage(database);
        return false;
    }
    if (folder16.back() != u'/') folder16.push_back(u'/');

    ResourceKeyList keys;
    database->GetKeyList(&keys, nullptr);
    std::sort(keys.begin(), keys.end(), KeyBefore);
    Bytes table;
    NamedKeyList names;
    if (ReadRecord(database, kNameTableKey, table)) names = ParseNameTable(table, messages);

    bool ok = true;
    std::vector<kelvstl::string, kelvstl::allocator<kelvstl::string>> used;
    for (const ResourceKey& key : keys) {
        if (key == kNameTableKey) continue;
        const auto named =
            std::find_if(names.begin(), names.end(), [&](const NamedKey& entry) { return entry.mKey == key; });
        const kelvstl::string name = named != names.end() ? named->mName : KeyText(key);
        kelvstl::string target;
        if (!IO::Path::JoinChecked(target, folder, name.c_str(), false)) {
            Report(messages, "extract: %s: refused the name \"%s\"", KeyText(key).c_str(), Printable(name).c_str());
            ok = false;
            continue;
        }
        if (std::find(used.begin(), used.end(), target) != used.end()) {
            Report(messages, "extract: %s: the name \"%s\" is taken by another record", KeyText(key).c_str(),
                   Printable(name).c_str());
            ok = false;
            continue;
        }
        used.push_back(target);
        Bytes bytes;
        if (!ReadRecord(database, key, bytes)) {
            Report(messages, "extract: %s: the record cannot be read", KeyText(key).c_str());
            ok = false;
            continue;
        }
        if (!WriteFileReplacing(folder16, ToUtf16(target.c_str()), bytes)) {
            Report(messages, "extract: cannot write %s", Printable(target).c_str());
            ok = false;
        }
    }
    ClosePackage(database);
    return ok;
}

} // namespace Zazi::ResourceMan::PackTool
