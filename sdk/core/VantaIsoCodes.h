#pragma once
// The ISO language and country codes the application environment checks language codes against.
#include <string>

namespace Zazi::Vanta {

bool IsIsoLanguageCode(const std::string& code);
bool IsIsoCountryCode(const std::string& code);

} // namespace Zazi::Vanta
