#pragma once
// Prints a save-game JSON value as UTF-16 text with tab indentation and a line per member or
// element, the layout save file bodies have.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::SGSystem {

class SGJsonElement;

class SGJsonWriter {
public:
    SGJsonWriter() = default;
    virtual ~SGJsonWriter();

    SGJsonWriter(const SGJsonWriter&) = delete;
    SGJsonWriter& operator=(const SGJsonWriter&) = delete;

    // Replaces output with the text of value (nothing for a null value).
    void Write(const SGJsonElement* value, kelvstl::string16& output);

private:
    void WriteValue(const SGJsonElement* value);
    void WriteNumber(double value);
    void WriteString(const kelvstl::string16& text);
    void WriteIndent();

    kelvstl::string16* mOutput = nullptr;
    int32_t mIndent = 0;
};

} // namespace Zazi::SGSystem
