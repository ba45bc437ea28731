#include "data/json/JsonDomWriter.h"

#include "data/json/JsonDomDocument.h"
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

bool JsonDomWriter::WriteNode(JsonDomNode* node) {
    switch (node->mClass) {
    case JsonDomNode::kKindInteger: return mWriter.WriteInteger(static_cast<JsonDomInteger*>(node)->mValue);
    case JsonDomNode::kKindDouble: return mWriter.WriteDouble(static_cast<JsonDomDouble*>(node)->mValue, "%g");
    case JsonDomNode::kKindBool: return mWriter.WriteBool(static_cast<JsonDomBool*>(node)->mValue);
    case JsonDomNode::kKindString: {
        const JsonDomText& text = static_cast<JsonDomString*>(node)->mValue;
        return mWriter.WriteString(text.data(), static_cast<ptrdiff_t>(text.size()));
    }
    case JsonDomNode::kKindNull: return mWriter.WriteNull();
    case JsonDomNode::kKindObject: {
        JsonDomObject* object = static_cast<JsonDomObject*>(node);
        if (!mWriter.BeginObject()) return false;
        // The size is read anew each time, as Iterate does.
        for (size_t i = 0; i < object->mMembers.size(); ++i) {
            const JsonDomObjectValue& member = object->mMembers[i];
            // A member without a value only exists after a failed read; it has nothing to write.
            if (!member.mNode) continue;
            if (!mWriter.WriteName(member.mName.data(), static_cast<ptrdiff_t>(member.mName.size()))) return false;
            if (!WriteNode(member.mNode)) return false;
        }
        return mWriter.EndObject();
    }
    case JsonDomNode::kKindArray:
    case JsonDomNode::kKindDocument: {
        JsonDomArray* array = static_cast<JsonDomArray*>(node);
        // A document holds its values without brackets of its own.
        const bool bracketed = node->mClass == JsonDomNode::kKindArray;
        if (bracketed && !mWriter.BeginArray()) return false;
        for (size_t i = 0; i < array->mElements.size(); ++i) {
            if (array->mElements[i] && !WriteNode(array->mElements[i])) return false;
        }
        return !bracketed || mWriter.EndArray();
    }
    default: return true;
    }
}

bool JsonDomWriter::Write(JsonDomNode* node) {
    mOk = true;
    // The whole node goes to the stream a buffer at a time rather than a token at a time.
    mWriter.CollectWrites(true);
    if (node) mOk = WriteNode(node);
    mOk = mWriter.Flush() && mOk;
    mWriter.CollectWrites(false);
    return mOk;
}

} // namespace Zazi::Json
