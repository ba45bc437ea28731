/*
 * Formats text, converts UTF-8 to UTF-16, classifies UTF-16 units and edits UTF-8 text by
 * character. StringUTF8 stores one small string per character, built by SplitCharacters, so its
 * positions count characters and an edit cannot cut a byte sequence in two.
 */
#include "palo/runtime/StringUtils.h"

#include "runtime/Printf.h"
#include "runtime/TextConvert.h"

#include <cstdarg>
#include <cstdlib>
#include <utility>

namespace palo2d::StringUtils {

namespace {

// 102400 bytes, taken from the heap for each format call rather than from the stack.
constexpr size_t kFormatScratchSize = 100 * 1024;

// The characters of a legal text, each as its own bytes; nothing for an illegal one.
StringUTF8::CharUTF8Store SplitCharacters(const kelvstl::string& text) {
    StringUTF8::CharUTF8Store characters;
    if (text.empty() || Zazi::StdC::CountUtf8Characters(text.c_str()) == 0) return characters;
    // The whole text is legal: no sequence runs past the terminator.
    for (const char* p = text.c_str(); *p != '\0';) {
        // The first byte tells the length of the sequence: the bytes 61 C3 A9 give lengths 1 and
        // 2, so two entries.
        const int32_t length = Zazi::StdC::Utf8SequenceLength(static_cast<uint8_t>(*p));
        characters.push_back(StringUTF8::CharUTF8{kelvstl::string(p, static_cast<size_t>(length))});
        p += length;
    }
    return characters;
}

} // namespace

kelvstl::string format(const char* format, ...) {
    char* scratch = static_cast<char*>(std::malloc(kFormatScratchSize));
    if (!scratch) return kelvstl::string();
    va_list args;
    va_start(args, format);
    const int32_t length = Zazi::StdC::Vsnprintf(scratch, kFormatScratchSize, format, args);
    va_end(args);
    // A negative length means the formatting failed and gives an empty string. The text is copied
    // before the scratch buffer is freed.
    kelvstl::string result = length < 0 ? kelvstl::string() : kelvstl::string(scratch);
    std::free(scratch);
    return result;
}

bool UTF8ToUTF16(const kelvstl::string& utf8, kelvstl::string16& out) {
    if (utf8.empty()) {
        out.clear();
        return true;
    }
    // No UTF-8 text needs more units than it has bytes; the working buffer is sized once.
    kelvstl::string16 converted(utf8.size() * 2, u'\0');
    const auto* source = reinterpret_cast<const uint8_t*>(utf8.data());
    char16_t* target = converted.data();
    const auto result = Zazi::StdC::ConvertUtf8ToUtf16(&source, source + utf8.size(), &target,
                                                       converted.data() + converted.size(), false);
    // The result is built aside, so out keeps its old content on failure.
    if (result != Zazi::StdC::Utf16Conversion::Ok) return false;
    // The converter advances target past the last unit written, so the distance from the start is
    // the real length.
    converted.resize(static_cast<size_t>(target - converted.data()));
    out = std::move(converted);
    return true;
}

int getCharacterCountInUTF8String(const kelvstl::string& utf8) { return Zazi::StdC::CountUtf8Characters(utf8.c_str()); }

bool isUnicodeSpace(char16_t ch) {
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 || ch == 0x1680 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

// Takes a single UTF-16 unit, so characters that need a surrogate pair never match. Kana and
// Hangul syllables are inside the ranges.
bool isCJKUnicode(char16_t ch) {
    return (ch >= 0x2E80 && ch <= 0x2FDF) || (ch >= 0x2FF0 && ch <= 0x30FF) || (ch >= 0x3100 && ch <= 0x31BF) ||
           (ch >= 0x31C0 && ch <= 0x4DFF) || (ch >= 0x4E00 && ch <= 0x9FBF) || (ch >= 0xAC00 && ch <= 0xD7AF) ||
           (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F);
}

// Illegal text leaves the string empty, not unchanged.
void StringUTF8::replace(const kelvstl::string& text) { mString = SplitCharacters(text); }

kelvstl::string StringUTF8::getAsCharSequence() const {
    kelvstl::string text;
    for (const CharUTF8& character : mString) text += character.bytes;
    return text;
}

bool StringUTF8::deleteChar(size_t position) {
    if (position >= mString.size()) return false;
    mString.erase(mString.begin() + static_cast<ptrdiff_t>(position));
    return true;
}

bool StringUTF8::insert(size_t position, const kelvstl::string& text) {
    // A position equal to the size is allowed and appends. Empty or illegal text inserts nothing
    // and still returns true.
    if (position > mString.size()) return false;
    CharUTF8Store characters = SplitCharacters(text);
    mString.insert(mString.begin() + static_cast<ptrdiff_t>(position), std::make_move_iterator(characters.begin()),
                   std::make_move_iterator(characters.end()));
    return true;
}

} // namespace palo2d::StringUtils
