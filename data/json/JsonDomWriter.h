#pragma once
// Writes a document tree, or any node of one, as JSON text through its own JsonWriter, in the
// writer's fixed layout.
#include "data/json/IJsonDomReaderCallback.h"
#include "data/json/JsonWriter.h"

namespace Zazi::Json {

// One per text: Write does not reset the embedded writer, so a second node written with the same
// object continues the first one's layout.
class JsonDomWriter : public IJsonDomReaderCallback {
public:
    JsonDomWriter() = default;

    int32_t BeginDocument(JsonDomDocument* document) override;
    int32_t EndDocument(JsonDomDocument* document) override;
    int32_t BeginObject(JsonDomObject* object) override;
    int32_t BeginObjectValue(JsonDomObject* object, const char* name, size_t nameLength,
                             JsonDomObjectValue* member) override;
    int32_t EndObjectValue(JsonDomObject* object, JsonDomObjectValue* member) override;
    int32_t EndObject(JsonDomObject* object) override;
    int32_t BeginArray(JsonDomArray* array) override;
    int32_t EndArray(JsonDomArray* array) override;
    int32_t IntegerValue(JsonDomNode* node, int64_t value, const char* name, size_t nameLength) override;
    int32_t DoubleValue(JsonDomNode* node, double value, const char* name, size_t nameLength) override;
    int32_t BoolValue(JsonDomNode* node, bool value, const char* name, size_t nameLength) override;
    int32_t StringValue(JsonDomNode* node, const char* text, size_t textLength, const char* name,
                        size_t nameLength) override;
    int32_t NullValue(JsonDomNode* node) override;

    // True when the whole node was written; the first write the stream refuses ends the walk,
    // and what went out before it stays in the stream. The text goes out in writes of a few
    // kilobytes, the last when the walk ends.
    virtual bool Write(JsonDomNode* node);

    // Not owned.
    void SetWriteStream(IWriteStream* stream) { mWriter.SetWriteStream(stream); }

private:
    // The walk Iterate makes with these callbacks, the writer's text put together here: the
    // same text and the same stop at the first refused write. False once a write was refused.
    bool WriteNode(JsonDomNode* node);

    // What comes before each token, as the writer's flags decide it, from the walk's own state.
    enum class Token { kValue, kOpen, kClose };
    // Inlined into the walk in its own source, as the walk calls it at every token.
    [[gnu::always_inline]] inline void PutSeparator(Token token);
    // A container's opening (false, nothing written, when the writer's levels are full) and
    // closing bracket.
    bool Open(int32_t kind, char bracket);
    bool Close(char bracket);
    // Ends a token: false when a write it caused was refused.
    [[gnu::always_inline]] inline bool Taken();

    // Records the step's outcome; every later step is skipped once one failed.
    int32_t Step(bool written) {
        mOk = written;
        return written ? 1 : 0;
    }

    bool mOk = false;
    // The next token follows a name's colon.
    bool mAfterName = false;
    JsonWriter mWriter;
};

} // namespace Zazi::Json
