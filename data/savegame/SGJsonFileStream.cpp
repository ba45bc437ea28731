#include "data/savegame/SGJsonFileStream.h"

#include "data/io/FileStream.h"
#include "data/savegame/AESDataEncrypter.h"
#include "data/savegame/AsciiCompressor.h"
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGJsonElement.h"
#include "data/savegame/SGJsonReader.h"
#include "data/savegame/SGJsonWriter.h"
#include "data/savegame/StringPadding.h"
#include "runtime/DateTime.h"
#include "runtime/Trace.h"

#include <new>

namespace Zazi::SGSystem {
namespace {

using ByteVector = std::vector<uint8_t, kelvstl::allocator<uint8_t>>;

constexpr uint32_t kUnknownKindFlags = 0xFFFFFFFFu;

uint32_t StreamKindFlags(int32_t kind) {
    switch (kind) {
    case 1: return 0;
    case 2: return kDataTransformEncrypts | kDataTransformFoldsToAscii;
    case 3: return kDataTransformFoldsToAscii;
    default: return kUnknownKindFlags;
    }
}

// Truncation toward zero, refusing what an int32 cannot hold (and NaN).
bool TruncateToInt32(double value, int32_t& out) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
    out = static_cast<int32_t>(value);
    return true;
}

void AppendPadded(kelvstl::string16& out, int64_t value, int32_t digits) {
    kelvstl::string16 text;
    text.sprintf(u"%u", static_cast<unsigned>(value < 0 ? 0 : value));
    if (static_cast<int32_t>(text.size()) < digits) out.append(static_cast<size_t>(digits) - text.size(), u'0');
    out.append(text);
}

const SGJsonString* AsString(const SGJsonElement* element) {
    return element && element->GetType() == SGJsonType::String ? static_cast<const SGJsonString*>(element) : nullptr;
}

const SGJsonNumber* AsNumber(const SGJsonElement* element) {
    return element && element->GetType() == SGJsonType::Number ? static_cast<const SGJsonNumber*>(element) : nullptr;
}

// Adds a member made with new (std::nothrow); false when it could not be made.
bool Add(SGJsonObject* object, const char16_t* name, SGJsonElement* value) {
    if (!value) return false;
    object->AddMember(name, value);
    return true;
}

} // namespace

SGJsonFileStream::SGJsonFileStream(const char16_t* path, bool encodeStringsAsBase64)
    : SGFileStream(path), mSaveTime(u"0"), mEncodeStringsAsBase64(encodeStringsAsBase64) {}

SGJsonFileStream::~SGJsonFileStream() = default;

int32_t SGJsonFileStream::Open(int32_t access) {
    const int32_t result = SGFileStream::Open(access);
    if (result == 1 && access == IO::AccessRead) ReadHeader();
    return result;
}

void SGJsonFileStream::ReadHeader() {
    mHeaderValid = false;
    if (!IsCrcValid()) return;
    const uint32_t size = GetSize();
    if (size == IO::StreamErrorValue || size < GetCrcSize() + GetHeaderSize()) return;
    if (!mFile->SetPosition(static_cast<int32_t>(GetCrcSize()))) return;

    int32_t magic = 0;
    int16_t version = 0;
    int16_t revision = 0;
    int16_t kind = 0;
    int16_t tag = 0;
    int16_t flags = 0;
    kelvstl::string16 saveTime;
    if (!ReadInt32(magic) || !ReadInt16(version) || !ReadInt16(revision) || !ReadInt16(kind) || !ReadInt16(tag) ||
        !ReadInt16(flags) || !ReadWideString(saveTime)) {
        return;
    }
    mFormatVersion = version;
    mFormatRevision = revision;
    mStreamKind = kind;
    mFormatTag = static_cast<uint16_t>(tag);
    mSaveTime.swap(saveTime);
    // A kind without a chain cannot be decoded; such a file is as unreadable as a bad magic.
    mHeaderValid = static_cast<uint32_t>(magic) == kMagic && StreamKindFlags(kind) != kUnknownKindFlags;
}

bool SGJsonFileStream::WriteHeader(int16_t formatVersion, int16_t formatRevision, int16_t streamKind, uint16_t formatTag) {
    using StdC::DateTime;
    kelvstl::string16 saveTime;
    AppendPadded(saveTime, StdC::GetCurrentDateField(DateTime::kFieldYear, false), 4);
    AppendPadded(saveTime, StdC::GetCurrentDateField(DateTime::kFieldMonth, false), 2);
    AppendPadded(saveTime, StdC::GetCurrentDateField(DateTime::kFieldDayOfMonth, false), 2);
    AppendPadded(saveTime, StdC::GetCurrentDateField(DateTime::kFieldHour, false), 2);
    AppendPadded(saveTime, StdC::GetCurrentDateField(DateTime::kFieldMinute, false), 2);
    AppendPadded(saveTime, StdC::GetCurrentDateField(DateTime::kFieldSecond, false), 2);

    return WriteInt32(static_cast<int32_t>(kMagic)) && WriteInt16(formatVersion) && WriteInt16(formatRevision) &&
           WriteInt16(streamKind) && WriteInt16(static_cast<int16_t>(formatTag)) &&
           WriteInt16(static_cast<int16_t>(static_cast<uint16_t>(GetTransformFlags()))) && WriteWideString(saveTime);
}

int32_t SGJsonFileStream::WriteRoot(SGFieldGroup* root, int16_t formatVersion, int16_t formatRevision, int16_t streamKind,
                                    uint16_t formatTag) {
    if (!IsWritable() || !IsOpen()) return 0;
    bool ok = root && StreamKindFlags(streamKind) == GetTransformFlags();
    SGJsonObject* json = ok ? ToJson(root) : nullptr;
    ok = json != nullptr;
    if (ok) {
        kelvstl::string16 text;
        text.reserve(kTextReserve);
        SGJsonWriter writer;
        writer.Write(json, text);
        delete json;
        ok = WriteHeader(formatVersion, formatRevision, streamKind, formatTag) && WriteBody(text);
    }
    if (!ok) {
        MarkWriteFailed();
        ZAZI_TRACE(Trace::kTraceKindTrace, "SGSystem", 0, "SGJsonFileStream: the tree could not be written");
        return 0;
    }
    return 1;
}

SGFieldGroup* SGJsonFileStream::ReadRoot() {
    if (!mFile) return nullptr;
    kelvstl::string16 text;
    if (!ReadBody(text)) return nullptr;
    SGJsonReader reader;
    SGJsonElement* json = reader.Parse(text);
    SGFieldGroup* root = nullptr;
    if (json && !reader.HasError() && json->GetType() == SGJsonType::Object) {
        root = static_cast<SGFieldGroup*>(FromJson(static_cast<const SGJsonObject*>(json), nullptr));
    }
    delete json;
    if (!root) ZAZI_TRACE(Trace::kTraceKindTrace, "SGSystem", 0, "SGJsonFileStream: the save body is not a field tree");
    return root;
}

SGFieldGroup* SGJsonFileStream::ReadRootWithKind() {
    if (!IsHeaderValid() || !IsReadable() || !IsOpen()) return nullptr;
    if (StreamKindFlags(mStreamKind) == GetTransformFlags()) return ReadRoot();

    SGJsonFileStream* other = CreateSaveStream(mStreamKind, mPath.c_str());
    if (!other) return nullptr;
    other->BorrowFile(mFile);
    SGFieldGroup* root = other->ReadRoot();
    other->ReturnFile();
    delete other;
    return root;
}

SGJsonObject* SGJsonFileStream::ToJson(SGEntry* entry) const {
    if (!entry) return nullptr;
    auto* object = new (std::nothrow) SGJsonObject();
    if (!object) return nullptr;

    const SGEntryType type = entry->GetType();
    bool ok = true;
    if (type == SGEntryType::Group) {
        ok = Add(object, u"Valid", new (std::nothrow) SGJsonNumber(static_cast<SGFieldGroup*>(entry)->IsValid() ? 1.0 : 0.0));
    }
    ok = ok && Add(object, u"N", new (std::nothrow) SGJsonString(entry->GetName()));
    ok = ok && Add(object, u"T", new (std::nothrow) SGJsonNumber(static_cast<double>(static_cast<uint32_t>(type))));

    SGJsonElement* value = nullptr;
    if (ok) {
        switch (type) {
        case SGEntryType::Int:
            value = new (std::nothrow) SGJsonNumber(static_cast<SGField*>(entry)->GetInt());
            break;
        case SGEntryType::WideString: {
            const kelvstl::string16& text = static_cast<SGField*>(entry)->GetWideString();
            if (mEncodeStringsAsBase64) {
                // UTF-16LE with its terminator.
                ByteVector bytes(kelvstl::allocator<uint8_t>("SGSystem/SGJsonFileStream"));
                bytes.resize(2 * text.size() + 2);
                for (size_t i = 0; i < text.size(); ++i) {
                    bytes[2 * i] = static_cast<uint8_t>(text[i]);
                    bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
                }
                value = new (std::nothrow) SGJsonString(EncodeBase64Text(bytes.data(), static_cast<uint32_t>(bytes.size())));
            } else {
                value = new (std::nothrow) SGJsonString(text);
            }
            break;
        }
        case SGEntryType::Bool:
            value = new (std::nothrow) SGJsonBoolean(static_cast<SGField*>(entry)->GetBool());
            break;
        case SGEntryType::Bytes: {
            auto* field = static_cast<SGField*>(entry);
            value = new (std::nothrow) SGJsonString(field->GetBytes() ? EncodeBase64Text(field->GetBytes(), field->GetSize())
                                                                      : kelvstl::string16());
            break;
        }
        case SGEntryType::Group: {
            auto* group = static_cast<SGFieldGroup*>(entry);
            auto* array = new (std::nothrow) SGJsonArray();
            for (uint32_t i = 0; array && i < group->GetEntryCount(); ++i) {
                SGJsonObject* child = ToJson(group->GetEntry(i));
                if (!child) {
                    delete array;
                    array = nullptr;
                    break;
                }
                array->Append(child);
            }
            value = array;
            break;
        }
        }
        ok = Add(object, u"V", value);
    }
    if (!ok) {
        delete object;
        return nullptr;
    }
    return object;
}

SGEntry* SGJsonFileStream::FromJson(const SGJsonObject* object, SGFieldGroup* parent) const {
    if (!object) return nullptr;
    const SGJsonString* name = AsString(object->FindMember(u"N"));
    const SGJsonNumber* typeNumber = AsNumber(object->FindMember(u"T"));
    const SGJsonElement* value = object->FindMember(u"V");
    int32_t typeValue = -1;
    if (!name || !typeNumber || !value || !TruncateToInt32(typeNumber->GetValue(), typeValue)) return nullptr;
    if (typeValue < 0 || typeValue > static_cast<int32_t>(SGEntryType::Group)) return nullptr;
    const auto type = static_cast<SGEntryType>(typeValue);
    // Only a group can stand as a root.
    if (!parent && type != SGEntryType::Group) return nullptr;

    // The value must be of the kind the type writes, before anything is added.
    int32_t intValue = 0;
    switch (type) {
    case SGEntryType::Int: {
        const SGJsonNumber* number = AsNumber(value);
        if (!number || !TruncateToInt32(number->GetValue(), intValue)) return nullptr;
        break;
    }
    case SGEntryType::WideString:
    case SGEntryType::Bytes:
        if (!AsString(value)) return nullptr;
        break;
    case SGEntryType::Bool:
        if (value->GetType() != SGJsonType::Boolean) return nullptr;
        break;
    case SGEntryType::Group:
        if (value->GetType() != SGJsonType::Array) return nullptr;
        break;
    }

    if (type == SGEntryType::Group) {
        SGFieldGroup* group = parent ? parent->AddGroup(name->GetText()) : new (std::nothrow) SGFieldGroup(name->GetText(), nullptr);
        if (!group) return nullptr;
        const SGJsonNumber* valid = AsNumber(object->FindMember(u"Valid"));
        group->SetValid(valid && valid->GetValue() == 1.0);
        const auto* array = static_cast<const SGJsonArray*>(value);
        for (uint32_t i = 0; i < array->GetCount(); ++i) {
            const SGJsonElement* element = array->GetElement(i);
            const bool isObject = element && element->GetType() == SGJsonType::Object;
            if (!isObject || !FromJson(static_cast<const SGJsonObject*>(element), group)) {
                if (!parent) delete group;
                return nullptr;
            }
        }
        return group;
    }

    SGField* field = parent->AddField(name->GetText(), type);
    if (!field) return nullptr;
    switch (type) {
    case SGEntryType::Int:
        field->SetInt(intValue);
        break;
    case SGEntryType::WideString:
        if (mEncodeStringsAsBase64) {
            ByteVector bytes(kelvstl::allocator<uint8_t>("SGSystem/SGJsonFileStream"));
            DecodeBase64Text(AsString(value)->GetText(), bytes);
            kelvstl::string16 text;
            for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
                const auto unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
                if (unit == 0) break;
                text.push_back(unit);
            }
            field->SetWideString(text);
        } else {
            field->SetWideString(AsString(value)->GetText());
        }
        break;
    case SGEntryType::Bool:
        field->SetBool(static_cast<const SGJsonBoolean*>(value)->GetValue());
        break;
    case SGEntryType::Bytes: {
        ByteVector bytes(kelvstl::allocator<uint8_t>("SGSystem/SGJsonFileStream"));
        DecodeBase64Text(AsString(value)->GetText(), bytes);
        field->SetBytes(bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(bytes.size()));
        break;
    }
    case SGEntryType::Group:
        break;
    }
    return field;
}

SGJsonFileStream* CreateSaveStream(int32_t kind, const char16_t* path) {
    if (StreamKindFlags(kind) == kUnknownKindFlags) return nullptr;
    auto* stream = new (std::nothrow) SGJsonFileStream(path, true);
    if (!stream) return nullptr;
    DataTransformGroup& chain = stream->GetTransforms();
    if (kind == 2 || kind == 3) chain.AddTransform(new (std::nothrow) AsciiCompressor());
    if (kind == 2) {
        chain.AddTransform(new (std::nothrow) StringPadding(StringPadding::kModeZeros, 32));
        chain.AddTransform(new (std::nothrow) AESDataEncrypter());
    }
    // A chain short of a member would write what no reader decodes.
    if (stream->GetTransformFlags() != StreamKindFlags(kind)) {
        delete stream;
        return nullptr;
    }
    return stream;
}

} // namespace Zazi::SGSystem
