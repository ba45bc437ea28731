#pragma once
// The tournament screens' readers, which the scene files name (the main menu's tournament button
// among them). Calling this keeps every one of them linked into the program (each registers
// itself when the program starts).

namespace Zazi::RivoriApp {

bool TournamentWidgetReadersRegistered();

} // namespace Zazi::RivoriApp
