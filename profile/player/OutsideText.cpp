#include "profile/player/OutsideText.h"

#include "runtime/Trace.h"

namespace Zazi::RivoriApp::OutsideText {

namespace {

// A byte that continues a UTF-8 sequence (10xxxxxx); every other byte starts a character.
bool Continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

} // namespace

kelvstl::string Bounded(const kelvstl::string& text, size_t characters, const char* source) {
    if (characters == 0) return kelvstl::string();
    size_t counted = 0;
    size_t cut = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        if (Continues(text[i])) continue;
        // The start of the character one past the bound less one: what stands before it is kept.
        if (counted == characters - 1 && cut == text.size()) cut = i;
        if (++counted > characters) {
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "OutsideText", 0, "A text of %zu bytes from %s is cut to %zu characters", text.size(),
                       source ? source : "outside", characters);
            kelvstl::string bounded(text.c_str(), cut);
            bounded += "\xE2\x80\xA6";
            return bounded;
        }
    }
    return text;
}

} // namespace Zazi::RivoriApp::OutsideText
