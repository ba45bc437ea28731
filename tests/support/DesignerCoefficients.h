#pragma once
// Puts a designer coefficients container, written as JSON text, into the settings store, the
// way the game data puts the shipped one there.
#include "profile/store/JsonSettingsStore.h"

#include <string>

namespace TestSupport {

inline void SetDesignerCoefficients(const std::string& json) {
    const std::u16string text(json.begin(), json.end());
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text.c_str(), u"GameDesignerCoefficients"));
}

} // namespace TestSupport
