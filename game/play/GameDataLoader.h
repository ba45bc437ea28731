#pragma once
// Loads what a game reads from the data store before the first engine is built: the
// coefficient containers and the helper definitions.

namespace Zazi::RivoriApp {

// False when a coefficient file is missing or unreadable; the helper manager is (re)loaded
// either way so that it never keeps pointers into containers that were replaced.
bool LoadGameData();

} // namespace Zazi::RivoriApp
