/*
 * Supplies the debug overlay, a new view on each call, bound to Frenzy().
 */
#include "devtools/DeveloperSceneViewBuilder.h"

#include "devtools/CoDebugGameView.h"

namespace Zazi::RivoriApp {

CoBaseView* DeveloperSceneViewBuilder::CreateDebugGame() { return new CoDebugGameView(Frenzy()); }

} // namespace Zazi::RivoriApp
