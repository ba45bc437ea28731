/*
 * Prints a value tree depth first by appending to the caller's string. Write sets the output
 * pointer and the indentation for the length of one call, and the other methods depend on both;
 * WriteValue calls itself for elements and members. A container opens on the current line, puts
 * its contents one level deeper and closes at its own level.
 */
#include "data/savegame/SGJsonWriter.h"

#include "data/savegame/SGJsonElement.h"

namespace Zazi::SGSystem {

SGJsonWriter::~SGJsonWriter() = default;

void SGJsonWriter::Write(const SGJsonElement* value, kelvstl::string16& output) {
    output.clear();
    mOutput = &output;
    mIndent = 0;
    if (value) WriteValue(value);
    // The string belongs to the caller, so the pointer must not outlive the call.
    mOutput = nullptr;
}

// The clamp comes before the cast takes effect, as a negative level would turn into a huge count.
void SGJsonWriter::WriteIndent() { mOutput->append(static_cast<size_t>(mIndent > 0 ? mIndent : 0), u'\t'); }

// "%f" gives six decimals and no exponent, which SGJsonReader would refuse. 3 goes out as
// "3.000000", and 0.0000001 as "0.000000", so finer fractions are lost.
void SGJsonWriter::WriteNumber(double value) {
    kelvstl::string16 text;
    if (text.sprintf(u"%f", value) < 0 || text.empty()) {
        mOutput->append(u"0.000000");
        return;
    }
    // Readers elsewhere want a digit before the point.
    if (text[0] == u'.') {
        mOutput->push_back(u'0');
    } else if (text[0] == u'-' && text.size() > 1 && text[1] == u'.') {
        // The sign goes out with the zero and is then cut from the text: "-.500000" leaves
        // ".500000" to append, giving "-0.500000".
        mOutput->append(u"-0");
        text.erase(0, 1);
    }
    mOutput->append(text);
}

// Each escape has its counterpart in SGJsonReader::ReadString. The backslash must be doubled, or a
// text holding a backslash and an 'n' would read back as a line feed.
void SGJsonWriter::WriteString(const kelvstl::string16& text) {
    mOutput->push_back(u'"');
    for (char16_t unit : text) {
        switch (unit) {
        case u'\b': mOutput->append(u"\\b"); break;
        case u'\t': mOutput->append(u"\\t"); break;
        case u'\n': mOutput->append(u"\\n"); break;
        case u'\f': mOutput->append(u"\\f"); break;
        case u'\r': mOutput->append(u"\\r"); break;
        case u'"': mOutput->append(u"\\\""); break;
        case u'\\': mOutput->append(u"\\\\"); break;
        default: mOutput->push_back(unit); break;
        }
    }
    mOutput->push_back(u'"');
}

void SGJsonWriter::WriteValue(const SGJsonElement* value) {
    switch (value->GetType()) {
    case SGJsonType::Null:
        mOutput->append(u"null");
        break;
    case SGJsonType::Boolean:
        mOutput->append(static_cast<const SGJsonBoolean*>(value)->GetValue() ? u"true" : u"false");
        break;
    case SGJsonType::Number:
        WriteNumber(static_cast<const SGJsonNumber*>(value)->GetValue());
        break;
    case SGJsonType::String:
        WriteString(static_cast<const SGJsonString*>(value)->GetText());
        break;
    case SGJsonType::Array: {
        const auto* array = static_cast<const SGJsonArray*>(value);
        const uint32_t count = array->GetCount();
        if (count == 0) {
            mOutput->append(u"[]");
            break;
        }
        mOutput->append(u"[\n");
        ++mIndent;
        for (uint32_t i = 0; i < count; ++i) {
            WriteIndent();
            if (const SGJsonElement* element = array->GetElement(i)) WriteValue(element);
            else mOutput->append(u"null");
            // No comma after the last element: SGJsonReader would look for another value there and
            // set its error flag.
            if (i + 1 < count) mOutput->push_back(u',');
            mOutput->push_back(u'\n');
        }
        // Lowered before the bracket is written, so that it lines up with the line that opened the
        // array.
        --mIndent;
        WriteIndent();
        mOutput->push_back(u']');
        break;
    }
    case SGJsonType::Object: {
        const auto* object = static_cast<const SGJsonObject*>(value);
        const uint32_t count = object->GetCount();
        if (count == 0) {
            mOutput->append(u"{}");
            break;
        }
        mOutput->append(u"{\n");
        ++mIndent;
        for (uint32_t i = 0; i < count; ++i) {
            WriteIndent();
            // Member names are the mapping's own fixed words and go out unescaped.
            mOutput->push_back(u'"');
            mOutput->append(object->GetName(i));
            mOutput->append(u"\" : ");
            // A missing value still needs a word after the colon, or the text would not parse.
            if (const SGJsonElement* member = object->GetValue(i)) WriteValue(member);
            else mOutput->append(u"null");
            if (i + 1 < count) mOutput->push_back(u',');
            mOutput->push_back(u'\n');
        }
        --mIndent;
        WriteIndent();
        mOutput->push_back(u'}');
        break;
    }
    }
}

} // namespace Zazi::SGSystem
