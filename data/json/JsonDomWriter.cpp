/*
 * Turns a node tree into JSON text by two routes that share one embedded writer. The callbacks
 * pass each event to the writer's own token calls, while Write walks the nodes itself and puts the
 * separators, brackets and values together directly. Both routes record failure in mOk, and the
 * first failure ends the output. The walk keeps its commas right through the writer's per-level
 * counts, so every value must be counted exactly once.
 */
#include "data/json/JsonDomWriter.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomNode.h"

namespace Zazi::Json {

// mOk starts out false, so callbacks that come before this call, or before a successful Write,
// answer 0 and write nothing.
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

// A member has no closing token of its own, so this only passes on whether the earlier steps
// succeeded.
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

// Holding 1 and 2, an array comes out as a bracket, a line break, 1, a comma, a line break, 2, a
// line break and the closing bracket. The first element gets no comma because the count of its
// level is still 0.
inline void JsonDomWriter::PutSeparator(Token token) {
    JsonWriter& writer = mWriter;
    if (writer.mFirstValue) {
        // The text's first token has nothing before it.
        writer.mFirstValue = false;
        return;
    }
    if (mAfterName) {
        // Behind a name's colon a container starts a line of its own; anything else follows.
        mAfterName = false;
        if (token == Token::kOpen) writer.PutChar('\n');
        return;
    }
    if (token != Token::kClose && writer.mLevels[writer.mDepth].mCount > 0) writer.PutChar(',');
    writer.PutChar('\n');
}

// Reading the flag also clears it, so a caller must act on false at once: the next call would
// answer true.
inline bool JsonDomWriter::Taken() {
    if (!mWriter.mRefused) return true;
    mWriter.mRefused = false;
    return false;
}

bool JsonDomWriter::WriteNode(JsonDomNode* node) {
    JsonWriter& writer = mWriter;
    // The switch goes by the class the node was built as, since the casts below depend on it and
    // mKind can be changed.
    switch (node->mClass) {
    case JsonDomNode::kKindInteger:
        PutSeparator(Token::kValue);
        writer.PutInteger(static_cast<JsonDomInteger*>(node)->mValue);
        break;
    case JsonDomNode::kKindDouble: {
        char text[JsonWriter::kDoubleTextSize];
        size_t size;
        // Formatting comes before the separator, so a number that cannot be formatted adds no
        // stray comma or line break. It still ends the walk.
        if (!JsonWriter::FormatDouble(static_cast<JsonDomDouble*>(node)->mValue, "%g", text, &size)) return false;
        PutSeparator(Token::kValue);
        writer.Put(text, size);
        break;
    }
    case JsonDomNode::kKindBool:
        PutSeparator(Token::kValue);
        if (static_cast<JsonDomBool*>(node)->mValue) {
            writer.Put("true", 4);
        } else {
            writer.Put("false", 5);
        }
        break;
    case JsonDomNode::kKindString: {
        const JsonDomText& text = static_cast<JsonDomString*>(node)->mValue;
        PutSeparator(Token::kValue);
        writer.PutQuoted(text.data(), text.size());
        break;
    }
    case JsonDomNode::kKindNull:
        PutSeparator(Token::kValue);
        writer.Put("null", 4);
        break;
    case JsonDomNode::kKindObject: {
        JsonDomObject* object = static_cast<JsonDomObject*>(node);
        if (!Open(JsonDomNode::kKindObject, '{')) return false;
        // The size is read anew each time, as Iterate does.
        for (size_t i = 0; i < object->mMembers.size(); ++i) {
            const JsonDomObjectValue& member = object->mMembers[i];
            // A member without a value only exists after a failed read; it has nothing to write.
            if (!member.mNode) continue;
            PutSeparator(Token::kValue);
            writer.PutQuoted(member.mName.data(), member.mName.size());
            writer.PutChar(':');
            // The name itself is not counted; its value is, so a member raises the count by one
            // and the comma lands before the next name.
            mAfterName = true;
            if (!Taken() || !WriteNode(member.mNode)) return false;
        }
        return Close('}');
    }
    case JsonDomNode::kKindArray:
    case JsonDomNode::kKindDocument: {
        JsonDomArray* array = static_cast<JsonDomArray*>(node);
        // A document holds its values without brackets of its own.
        const bool bracketed = node->mClass == JsonDomNode::kKindArray;
        if (bracketed && !Open(JsonDomNode::kKindArray, '[')) return false;
        for (size_t i = 0; i < array->mElements.size(); ++i) {
            // Null elements are skipped before any separator is written and so leave no stray
            // comma.
            if (array->mElements[i] && !WriteNode(array->mElements[i])) return false;
        }
        // A document opens no level, so its values are counted at the current one: two values 1
        // and 2 come out with a comma and a line break between them.
        return !bracketed || Close(']');
    }
    default: return true;
    }
    // Only plain values get here. Containers return earlier, as Open has already counted them.
    ++writer.mLevels[writer.mDepth].mCount;
    return Taken();
}

bool JsonDomWriter::Open(int32_t kind, char bracket) {
    JsonWriter& writer = mWriter;
    // Refused before anything is written, so the text stays balanced.
    if (writer.mDepth + 1 >= JsonWriter::kMaxLevels) return false;
    PutSeparator(Token::kOpen);
    writer.PutChar(bracket);
    if (!Taken()) return false;
    // The container counts as a value of the enclosing level, so this must happen before the depth
    // changes. The new level then starts at 0, clearing what an earlier sibling left in the same
    // slot.
    ++writer.mLevels[writer.mDepth].mCount;
    ++writer.mDepth;
    writer.mLevels[writer.mDepth] = JsonWriter::Level{kind, 0};
    return true;
}

bool JsonDomWriter::Close(char bracket) {
    // The enclosing count was raised by Open, so nothing is added here. An empty container still
    // gets a line break between its brackets.
    --mWriter.mDepth;
    PutSeparator(Token::kClose);
    mWriter.PutChar(bracket);
    return Taken();
}

// A null node writes nothing, and the result is then that of the flush alone.
bool JsonDomWriter::Write(JsonDomNode* node) {
    mOk = true;
    // The whole node goes to the stream a buffer at a time rather than a token at a time, and
    // the walk takes over the writer's flags: behind a name both are set, else neither.
    mWriter.CollectWrites(true);
    mAfterName = mWriter.mNoComma && mWriter.mNoLineBreak;
    if (node) mOk = WriteNode(node);
    // The flags go back to the writer, so that later calls on it carry on from where the walk
    // stopped.
    mWriter.mNoComma = mWriter.mNoLineBreak = mAfterName;
    // Flush stands first in the condition so that it runs even after a failed walk, sending on
    // what was collected up to then. It must also come before collecting is switched off.
    mOk = mWriter.Flush() && mOk;
    mWriter.CollectWrites(false);
    return mOk;
}

} // namespace Zazi::Json
