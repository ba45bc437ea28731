#pragma once
// Typed, null-tolerant readers over the JSON document model, the document loaders every game
// subsystem uses, and shortcuts that write a named member through a JSON writer.
//
// A missing node and a node of another kind both read as "absent" (false or null), never as an
// error; a value getter leaves its out argument alone unless it answers true.
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonWriter.h"
#include "runtime/kelvstl/string.h"

#include <cstddef>
#include <cstdint>

namespace Zazi::Json {
class IReadStream;
}

namespace Zazi::GameFoundation::JsonUtil {

// Kind 3 gives the double; kind 2 gives the integer at its full width, converted.
bool GetDouble(const Json::JsonDomNode* node, double& out);
bool GetBool(const Json::JsonDomNode* node, bool& out);
bool GetInt64(const Json::JsonDomNode* node, int64_t& out);
// The low 32 bits of an integer node. No reader of outside data may call it: a number from
// outside is read through the rule's typed reads (data/json/OutsideAmount.h), and
// scripts/check-outside-reads.py refuses this read in the product's code.
bool GetIntTruncating(const Json::JsonDomNode* node, int32_t& out);
bool GetString(const Json::JsonDomNode* node, kelvstl::string& out);
// A string node's text converted to UTF-16, or an empty text for a null node. False also for a
// text that is not valid UTF-8 (which loaders let through unchecked).
bool GetWideString(const Json::JsonDomNode* node, kelvstl::string16& out);

Json::JsonDomObject* AsObject(Json::JsonDomNode* node);

// Member lookups ignore ASCII letter case and give the first of several equal names; anything
// but an object node has no members.
// True when the member has a value node (a JSON null counts).
bool HasMember(Json::JsonDomNode* object, const char* name);
Json::JsonDomNode* GetMember(Json::JsonDomNode* object, const char* name);
int32_t GetMemberCount(Json::JsonDomNode* object);
// The member's value when it is an array.
Json::JsonDomArray* GetArrayMember(Json::JsonDomNode* object, const char* name);

// Element readers take array nodes (and documents, whose elements are the top-level values).
Json::JsonDomNode* GetArrayElement(Json::JsonDomNode* array, int32_t index);
// The element when it is an object.
Json::JsonDomObject* GetArrayObject(Json::JsonDomNode* array, int32_t index);
int32_t GetArraySize(Json::JsonDomNode* array);

// The document's first value when it is an object; null for an empty document.
Json::JsonDomObject* GetRootObject(Json::JsonDomDocument* document);

// Reads JSON text into the document, letting control characters count as white space and
// taking string bytes without a UTF-8 check. A text that does not read leaves the document
// empty; nothing else tells the caller.
void LoadDocument(Json::JsonDomDocument* document, Json::IReadStream* stream);
// The same from bytes in memory; with copy the reader works on its own copy, otherwise the bytes
// must stay put during the call.
void LoadDocumentFromBuffer(Json::JsonDomDocument* document, const void* data, size_t length, bool copy);

// A document on the default allocator, loaded from the stream when one is given.
class JsonDocument : public Json::JsonDomDocument {
public:
    explicit JsonDocument(Json::IReadStream* stream = nullptr);
};

// Each writes the member name first when one is given (zero-terminated), then the value; true
// when the stream took everything.
bool WriteBeginObject(Json::JsonWriter& writer, const char* name = nullptr);
bool WriteEndObject(Json::JsonWriter& writer);
bool WriteBeginArray(Json::JsonWriter& writer, const char* name);
bool WriteEndArray(Json::JsonWriter& writer);
bool WriteInt64(Json::JsonWriter& writer, const char* name, int64_t value);
bool WriteInt(Json::JsonWriter& writer, const char* name, int32_t value);
// In the writer's default format.
bool WriteDouble(Json::JsonWriter& writer, const char* name, double value);
bool WriteBool(Json::JsonWriter& writer, const char* name, bool value);
// A length of -1 takes the text up to its terminating zero.
bool WriteString(Json::JsonWriter& writer, const char* name, const char* text, ptrdiff_t length = -1);

// A writer into its own text buffer, with the outermost object already open: callers write
// members and take the finished text from GetText.
class StringJsonWriter : public Json::JsonWriter {
public:
    StringJsonWriter();
    StringJsonWriter(const StringJsonWriter&) = delete;
    StringJsonWriter& operator=(const StringJsonWriter&) = delete;

    // Empties the text and starts again with the outermost object open.
    void Reset();
    // Closes the outermost object and returns the text, which stays valid until the next Reset
    // or the writer's end.
    const kelvstl::string& GetText();

private:
    void Start();

    Json::StringWriteStream<kelvstl::string> mStream;
};

} // namespace Zazi::GameFoundation::JsonUtil
