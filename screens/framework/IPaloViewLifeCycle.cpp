/*
 * Reports a default hide to the owning view at once, or to nobody while no owner is set, and finds
 * a widget's handler side by a cross-cast before taking it off the server.
 */
#include "screens/framework/IPaloViewLifeCycle.h"

#include "runtime/GameMessaging.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloView.h"

namespace Zazi::RivoriApp {

void IPaloViewLifeCycle::BeginHide() {
    if (mOwner) mOwner->NotifyInstanceDone(this);
}

void IPaloViewLifeCycle::UnsubscribeFromMessages(IPaloViewLifeCycle* widget) {
    auto* handler = dynamic_cast<Messaging::IHandler*>(widget);
    if (!handler) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandlerFromAll(handler);
}

} // namespace Zazi::RivoriApp
