#pragma once
// The readers of the mini menu, the settings, profile, achievements and inbox screens and the
// header's small widgets: calling this keeps their registrations in the program, so the scene
// files that name them build them.

namespace Zazi::RivoriApp {

bool SettingsScreenReadersRegistered();

} // namespace Zazi::RivoriApp
