#pragma once
// One argument of a template of the string tables, as the application's checked formatter
// (app/TextFormatting) takes it. It lies down here so that the libraries below the application
// can hand their arguments to that one formatter through the hook the application installs.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// One argument of a checked template: a whole number for "%d", a text for "%s". A text argument
// (a server's name, say) is only ever substituted, never read for conversions.
class TemplateArgument {
public:
    TemplateArgument(int64_t number) : mNumber(number) {}
    TemplateArgument(int32_t number) : mNumber(number) {}
    TemplateArgument(const char* text) : mText(text ? text : ""), mIsText(true) {}
    TemplateArgument(const kelvstl::string& text) : mText(text.c_str()), mIsText(true) {}
    bool IsText() const { return mIsText; }
    int64_t GetNumber() const { return mNumber; }
    const char* GetText() const { return mText; }

private:
    int64_t mNumber = 0;
    const char* mText = "";
    bool mIsText = false;
};

} // namespace Zazi::RivoriApp
