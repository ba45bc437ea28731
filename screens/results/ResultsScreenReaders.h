#pragma once
// The end-of-game screens' readers, which the registry's scene files name. Calling this keeps
// every one of them linked into the program (each registers itself when the program starts).

namespace Zazi::RivoriApp {

bool ResultsScreenReadersRegistered();

} // namespace Zazi::RivoriApp
