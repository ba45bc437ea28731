#pragma once
// The battle widgets' readers, which the battle scene files name. Calling this keeps every one of
// them linked into the program (each registers itself when the program starts).

namespace Zazi::RivoriApp {

bool BattleWidgetReadersRegistered();

} // namespace Zazi::RivoriApp
