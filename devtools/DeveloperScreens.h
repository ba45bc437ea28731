#pragma once
// The developer screens' part of start-up: their readers known to the object factory and their
// views added to the scene manager's registry, so that only a developer build can open them.

namespace Zazi::RivoriApp {

// After the scene manager has read the registry; true when every developer view is registered.
bool RegisterDeveloperScreens();

} // namespace Zazi::RivoriApp
