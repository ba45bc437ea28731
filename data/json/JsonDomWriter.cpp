#include "data/json/JsonDomWriter.h"

#include "data/json/JsonDomNode.h"

namespace Zazi::Json {

int32_t JsonDomWriter::BeginDocument(JsonDomDocument*) {
    mOk = true;
    return 1;
}

int32_t JsonDomWriter::EndDocument(JsonDomDocument*) { return mOk ? 1 : 0; }

int32_t JsonDomWriter::BeginObject(JsonDomObject*) {
    if (!mOk) return 0;
    return Step(mWriter.BeginObject());
}

int32_t JsonDomWriter::BeginObjectValue(JsonDomObject*, const char* name, size_t nameLength, JsonDomObjectValue*) {
    if (!mOk) return 0;
    return Step(mWriter.WriteName(name, static_cast<ptrdiff_t>(nameLength)));
}

int32_t JsonDomWriter::EndObjectValue(JsonDomObject*, JsonDomObjectValue*) { return mOk ? 1 : 0; }

int32_t JsonDomWriter::EndObject(JsonDomObject*) {
    if (!mOk) return 0;
    return Step(mWriter.EndObject());
}

int32_t JsonDomWriter::BeginArray(JsonDomArray*) {
    if (!mOk) return 0;
    return Step(mWriter.BeginArray());
}

int32_t JsonDomWriter::EndArray(JsonDomArray*) {
    if (!mOk) return 0;
    return Step(mWriter.EndArray());
}

int32_t JsonDomWriter::IntegerValue(JsonDomNode*, int64_t value, const char*, size_t) {
    if (!mOk) return 0;
    return Step(mWriter.WriteInteger(value));
}

int32_t JsonDomWriter::DoubleValue(JsonDomNode*, double value, const char*, size_t) {
    if (!mOk) return 0;
    return Step(mWriter.WriteDouble(value, "%g"));
}

int32_t JsonDomWriter::BoolValue(JsonDomNode*, bool value, const char*, size_t) {
    if (!mOk) return 0;
    return Step(mWriter.WriteBool(value));
}

int32_t JsonDomWriter::StringValue(JsonDomNode*, const char* text, size_t textLength, const char*, size_t) {
    if (!mOk) return 0;
    return Step(mWriter.WriteString(text, static_cast<ptrdiff_t>(textLength)));
}

int32_t JsonDomWriter::NullValue(JsonDomNode*) {
    if (!mOk) return 0;
    return Step(mWriter.WriteNull());
}

bool JsonDomWriter::Write(JsonDomNode* node) {
    mOk = true;
    if (node) node->Iterate(this);
    return mOk;
}

} // namespace Zazi::Json
