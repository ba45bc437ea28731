/*
 * Turns nodes of the JSON document model into plain values, fills documents from text and writes
 * named members. The lookups test a node's kind before casting and accept null, so one call's null
 * result can go straight into the next. Both load paths set up a short-lived reader the same way
 * and end in one shared read step that empties the document on failure. The write functions emit
 * the name, then the value, and report both results as one. StringJsonWriter holds an outermost
 * object open from its start until its text is taken.
 */
#include "data/json/JsonUtil.h"

#include "data/json/JsonReader.h"
#include "data/json/ReadJsonDom.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"

#include <limits>

namespace Zazi::GameFoundation::JsonUtil {

using Json::JsonDomArray;
using Json::JsonDomDocument;
using Json::JsonDomNode;
using Json::JsonDomObject;

namespace {

// Guards the AsJsonDomArray calls below, which serve array and document nodes alike.
bool IsList(const JsonDomNode* node) {
    return node && (node->mKind == JsonDomNode::kKindArray || node->mKind == JsonDomNode::kKindDocument);
}

JsonDomNode* MemberNode(JsonDomNode* object, const char* name) {
    // A document node fails this test too, so lookups in a loaded document start from
    // GetRootObject.
    if (!object || object->mKind != JsonDomNode::kKindObject || !name) return nullptr;
    JsonDomObject* members = object->AsJsonDomObject();
    auto it = members->FindMember(name, 0);
    // An entry whose mNode is null gives the same answer as a name that is not there.
    return it != members->mMembers.end() ? it->mNode : nullptr;
}

// The reader every loader uses: default allocator, 256-byte blocks, control characters as
// white space, no UTF-8 check.
void Read(JsonDomDocument* document, Json::JsonReader& reader) {
    const uint32_t error = Json::ReadJsonDom(&reader, document);
    if (error != Json::kErrorNone) {
        // Drops whatever a failed read may have left behind, so callers meet an empty document and
        // GetRootObject gives null.
        document->Clear();
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "JsonUtil", 0, "JSON text not read (error 0x%08x)",
                   static_cast<unsigned>(error));
    }
}

// Shared by both loaders, so the same text is read under the same options from a stream or from
// memory.
void PrepareReader(Json::JsonReader& reader) {
    reader.SetOption(Json::kOptionControlCharsAsSpace, true);
    reader.SetOption(Json::kOptionSkipUtf8Check, true);
    reader.Reset();
}

} // namespace

// ---- Values ----

bool GetDouble(const JsonDomNode* node, double& out) {
    if (!node) return false;
    if (node->mKind == JsonDomNode::kKindDouble) {
        out = static_cast<const Json::JsonDomDouble*>(node)->mValue;
        return true;
    }
    if (node->mKind == JsonDomNode::kKindInteger) {
        const auto value = static_cast<const Json::JsonDomInteger*>(node)->mValue;
        // Integers beyond 2^53 may round here: 9007199254740993 becomes 9007199254740992. Use
        // GetInt64 where each digit counts.
        out = static_cast<double>(value);
        return true;
    }
    return false;
}

bool GetBool(const JsonDomNode* node, bool& out) {
    if (!node || node->mKind != JsonDomNode::kKindBool) return false;
    out = static_cast<const Json::JsonDomBool*>(node)->mValue;
    return true;
}

bool GetInt64(const JsonDomNode* node, int64_t& out) {
    // A double node is refused even when its value is whole, whereas GetDouble takes both number
    // kinds.
    if (!node || node->mKind != JsonDomNode::kKindInteger) return false;
    out = static_cast<const Json::JsonDomInteger*>(node)->mValue;
    return true;
}

bool GetIntTruncating(const JsonDomNode* node, int32_t& out) {
    if (!node || node->mKind != JsonDomNode::kKindInteger) return false;
    // Keeps the value modulo 2^32 and still answers true: 4294967297 gives 1, and 2147483648 gives
    // -2147483648.
    out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<const Json::JsonDomInteger*>(node)->mValue));
    return true;
}

bool GetString(const JsonDomNode* node, kelvstl::string& out) {
    if (!node || node->mKind != JsonDomNode::kKindString) return false;
    const Json::JsonDomText& text = static_cast<const Json::JsonDomString*>(node)->mValue;
    // Assigned, not copied: the caller's string keeps its own allocator.
    out.assign(text.data(), text.size());
    return true;
}

bool GetWideString(const JsonDomNode* node, kelvstl::string16& out) {
    if (!node) return false;
    // Unlike GetString, which answers false for a null node and leaves the caller's text alone.
    if (node->mKind == JsonDomNode::kKindNull) {
        out.clear();
        return true;
    }
    if (node->mKind != JsonDomNode::kKindString) return false;
    const Json::JsonDomText& text = static_cast<const Json::JsonDomString*>(node)->mValue;
    // The converter takes 32-bit lengths. Valid UTF-8 never yields more UTF-16 units than it has
    // bytes, so this bound also keeps units + 1 below from overflowing.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 1)) return false;
    const auto length = static_cast<int32_t>(text.size());
    // With no buffer this call only measures; the second one writes into the resized string.
    const int32_t units = Zazi::StdC::Utf8ToUtf16(nullptr, 0, text.data(), length);
    // Loaders skip the UTF-8 check, so a text may not convert; that is not a value.
    if (units < 0) return false;
    out.resize(static_cast<size_t>(units));
    // The capacity counts the terminator slot behind the text, so a two-unit text passes 3.
    if (units > 0) Zazi::StdC::Utf8ToUtf16(out.data(), units + 1, text.data(), length);
    return true;
}

// ---- Objects and arrays ----

JsonDomObject* AsObject(JsonDomNode* node) {
    return node && node->mKind == JsonDomNode::kKindObject ? node->AsJsonDomObject() : nullptr;
}

bool HasMember(JsonDomNode* object, const char* name) { return MemberNode(object, name) != nullptr; }

JsonDomNode* GetMember(JsonDomNode* object, const char* name) { return MemberNode(object, name); }

int32_t GetMemberCount(JsonDomNode* object) {
    if (!object || object->mKind != JsonDomNode::kKindObject) return 0;
    // Counts entries, not distinct names: members with equal names each add one, though GetMember
    // reaches only the first.
    return static_cast<int32_t>(object->AsJsonDomObject()->mMembers.size());
}

JsonDomArray* GetArrayMember(JsonDomNode* object, const char* name) {
    JsonDomNode* node = MemberNode(object, name);
    return node && node->mKind == JsonDomNode::kKindArray ? node->AsJsonDomArray() : nullptr;
}

JsonDomNode* GetArrayElement(JsonDomNode* array, int32_t index) {
    if (!IsList(array) || index < 0) return nullptr;
    const JsonDomArray::ElementList& elements = array->AsJsonDomArray()->mElements;
    // With three elements, indexes 0 to 2 reach one and 3 gives null.
    return static_cast<size_t>(index) < elements.size() ? elements[static_cast<size_t>(index)] : nullptr;
}

// Null means either a bad index or an element of another kind, so loops should run to GetArraySize
// rather than stop at the first null.
JsonDomObject* GetArrayObject(JsonDomNode* array, int32_t index) { return AsObject(GetArrayElement(array, index)); }

int32_t GetArraySize(JsonDomNode* array) {
    if (!IsList(array)) return 0;
    return static_cast<int32_t>(array->AsJsonDomArray()->mElements.size());
}

JsonDomObject* GetRootObject(JsonDomDocument* document) {
    // The emptiness test must come first, because front() on an empty list is undefined; a failed
    // load leaves just such a list.
    if (!document || document->mElements.empty()) return nullptr;
    return AsObject(document->mElements.front());
}

// ---- Loading ----

void LoadDocument(JsonDomDocument* document, Json::IReadStream* stream) {
    if (!document) return;
    Json::JsonReader reader(Zazi::Allocator::GetDefaultAllocator(), 256);
    PrepareReader(reader);
    reader.SetStream(stream);
    Read(document, reader);
}

void LoadDocumentFromBuffer(JsonDomDocument* document, const void* data, size_t length, bool copy) {
    if (!document) return;
    Json::JsonReader reader(Zazi::Allocator::GetDefaultAllocator(), 256);
    PrepareReader(reader);
    // No bytes read as an empty text.
    if (!data) length = 0;
    // A copy that cannot be made leaves the reader without input, which reads as an error.
    reader.SetText(data ? static_cast<const char*>(data) : "", length, copy);
    Read(document, reader);
}

JsonDocument::JsonDocument(Json::IReadStream* stream) : JsonDomDocument(Zazi::Allocator::GetDefaultAllocator()) {
    // Without a stream nothing is read, so the document stays empty and no error is traced.
    if (stream) LoadDocument(this, stream);
}

// ---- Writing ----

namespace {

// A null name writes nothing and counts as success, which suits array elements. An empty name is
// not null and is written.
bool Name(Json::JsonWriter& writer, const char* name) { return !name || writer.WriteName(name, -1); }

} // namespace

bool WriteBeginObject(Json::JsonWriter& writer, const char* name) {
    const bool named = Name(writer, name);
    // The container is opened even if the name was refused. Testing named first would skip
    // BeginObject, and the caller's matching end would then close an outer level.
    return writer.BeginObject() && named;
}

bool WriteEndObject(Json::JsonWriter& writer) { return writer.EndObject(); }

bool WriteBeginArray(Json::JsonWriter& writer, const char* name) {
    const bool named = Name(writer, name);
    return writer.BeginArray() && named;
}

bool WriteEndArray(Json::JsonWriter& writer) { return writer.EndArray(); }

bool WriteInt64(Json::JsonWriter& writer, const char* name, int64_t value) {
    const bool named = Name(writer, name);
    return writer.WriteInteger(value) && named;
}

bool WriteInt(Json::JsonWriter& writer, const char* name, int32_t value) {
    return WriteInt64(writer, name, static_cast<int64_t>(value));
}

bool WriteDouble(Json::JsonWriter& writer, const char* name, double value) {
    const bool named = Name(writer, name);
    // A null format selects "%g" with six significant digits: 1234567.0 is written as 1.23457e+06
    // and 3.0 as 3.0. NaN and infinities become null, which GetDouble later refuses.
    return writer.WriteDouble(value, nullptr) && named;
}

bool WriteBool(Json::JsonWriter& writer, const char* name, bool value) {
    const bool named = Name(writer, name);
    return writer.WriteBool(value) && named;
}

bool WriteString(Json::JsonWriter& writer, const char* name, const char* text, ptrdiff_t length) {
    const bool named = Name(writer, name);
    // A missing text writes as an empty string rather than being read through.
    if (!text) {
        text = "";
        // The length goes too, since a caller's positive length would run past the empty literal.
        length = 0;
    }
    return writer.WriteString(text, length) && named;
}

// ---- StringJsonWriter ----

StringJsonWriter::StringJsonWriter()
    : mStream(kelvstl::allocator<char>(Zazi::Allocator::GetDefaultAllocator(), "ZaziJSON/StringJsonWriter")) {
    // The stream must be attached before Start, because without one BeginObject fails and no level
    // is opened.
    SetWriteStream(&mStream);
    Start();
}

void StringJsonWriter::Start() {
    mStream.GetString().clear();
    // The qualifier matters: a plain Reset() would call this class's own, which calls Start again
    // without end.
    JsonWriter::Reset();
    BeginDocument();
    BeginObject();
}

void StringJsonWriter::Reset() { Start(); }

const kelvstl::string& StringJsonWriter::GetText() {
    // Closes only the innermost open level, so callers must first end each container they began.
    // Further members need a Reset before them.
    EndObject();
    EndDocument();
    return mStream.GetString();
}

} // namespace Zazi::GameFoundation::JsonUtil
