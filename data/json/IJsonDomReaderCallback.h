#pragma once
// The visitor a document tree drives when it is walked with Iterate. Every operation answers
// 1 to go on; what any other answer stops is described at JsonDomNode::Iterate.
#include <cstddef>
#include <cstdint>

namespace Zazi::Json {

class JsonDomNode;
class JsonDomDocument;
class JsonDomObject;
class JsonDomObjectValue;
class JsonDomArray;

class IJsonDomReaderCallback {
public:
    virtual ~IJsonDomReaderCallback() = default;

    virtual int32_t BeginDocument(JsonDomDocument* document) = 0;
    virtual int32_t EndDocument(JsonDomDocument* document) = 0;
    virtual int32_t BeginObject(JsonDomObject* object) = 0;
    virtual int32_t BeginObjectValue(JsonDomObject* object, const char* name, size_t nameLength,
                                     JsonDomObjectValue* member) = 0;
    virtual int32_t EndObjectValue(JsonDomObject* object, JsonDomObjectValue* member) = 0;
    virtual int32_t EndObject(JsonDomObject* object) = 0;
    virtual int32_t BeginArray(JsonDomArray* array) = 0;
    virtual int32_t EndArray(JsonDomArray* array) = 0;
    // The name passed with a value is the node's own name, which trees read from text leave
    // empty: member names travel with BeginObjectValue.
    virtual int32_t IntegerValue(JsonDomNode* node, int64_t value, const char* name, size_t nameLength) = 0;
    virtual int32_t DoubleValue(JsonDomNode* node, double value, const char* name, size_t nameLength) = 0;
    virtual int32_t BoolValue(JsonDomNode* node, bool value, const char* name, size_t nameLength) = 0;
    virtual int32_t StringValue(JsonDomNode* node, const char* text, size_t textLength, const char* name,
                                size_t nameLength) = 0;
    virtual int32_t NullValue(JsonDomNode* node) = 0;

protected:
    IJsonDomReaderCallback() = default;
    IJsonDomReaderCallback(const IJsonDomReaderCallback&) = default;
    IJsonDomReaderCallback& operator=(const IJsonDomReaderCallback&) = default;
};

} // namespace Zazi::Json
