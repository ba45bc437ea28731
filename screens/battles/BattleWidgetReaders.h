#pragma once
// The battle screens' and widgets' readers, which the battle scene files name. Calling this keeps every one of
// them linked into the program (each registers itself when the program starts).

namespace Zazi::RivoriApp {

bool BattleWidgetReadersRegistered();

} // namespace Zazi::RivoriApp
