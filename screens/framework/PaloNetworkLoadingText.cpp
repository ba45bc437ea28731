/*
 * Loads its timeline and starts out hidden; Show makes the node visible before starting the
 * animation, and Hide stops the node's actions before hiding it again.
 */
#include "screens/framework/PaloNetworkLoadingText.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloNetworkLoadingText);

bool PaloNetworkLoadingText::IsRegistered() { return !sPaloScreenReaderEntry_PaloNetworkLoadingText.className.empty(); }

void PaloNetworkLoadingText::LoadMembers() {
    LoadTimeline(kSceneFile);
    setVisible(false);
}

void PaloNetworkLoadingText::Show() {
    setVisible(true);
    PlayAnimation(kAnimation, -1);
}

void PaloNetworkLoadingText::Hide() {
    stopAllActions();
    setVisible(false);
}

} // namespace Zazi::RivoriApp
