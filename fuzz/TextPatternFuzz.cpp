// A string table's text used as the pattern of a rule text (the gold rush time limit): the first
// byte picks the conversion the caller fills ('d' or 's'), the rest is the table's text. Only a
// pattern with exactly that one conversion is filled; anything else gives the value alone.
#include "screens/hud/GoldRushRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const char conversion = (data[0] & 1) ? 's' : 'd';
    const kelvstl::string pattern(reinterpret_cast<const char*>(data + 1), size - 1);
    const kelvstl::string value = "1:30";
    const kelvstl::string filled = Zazi::RivoriApp::GoldRushRules::FillPattern(pattern, value, conversion);
    // The value is always there, and the text never grows by more than the value.
    if (filled.find(value) == kelvstl::string::npos) std::abort();
    if (filled.size() > pattern.size() + value.size()) std::abort();
    return 0;
}
