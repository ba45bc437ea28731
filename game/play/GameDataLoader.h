#pragma once
// Loads what a game reads from the data store before the first engine is built: the
// coefficient containers and the helper definitions.

#include <string>

namespace Zazi::RivoriApp {

// False when a coefficient file is missing or unreadable, and then the first such file's path
// below the package's Assets/ folder goes to unreadable when given; the helper manager is
// (re)loaded either way so that it never keeps pointers into containers that were replaced.
bool LoadGameData(std::string* unreadable = nullptr);

} // namespace Zazi::RivoriApp
