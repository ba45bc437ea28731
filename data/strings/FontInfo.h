#pragma once
// The per-language font table: which font file and family the text renderer uses for each
// language id. Entry i belongs to language id i.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::StringPackager {

struct FontInfo {
    uint32_t mLanguageId;
    kelvstl::string16 mFontFileName;
    kelvstl::string16 mFontFamilyName;
};

// Language ids run from 0 to kLanguageCount - 1.
constexpr uint32_t kLanguageCount = 31;

// The table's entry for the id, which must be below kLanguageCount (StringManager::GetFontInfo
// checks it).
const FontInfo& GetFontTableEntry(uint32_t languageId);

} // namespace Zazi::StringPackager
