#include "screens/framework/PaloScenePlaceholder.h"

#include "palo/scene/Node.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloScenePlaceholder);

bool PaloScenePlaceholder::IsRegistered() { return !sPaloScreenReaderEntry_PaloScenePlaceholder.className.empty(); }

void PaloScenePlaceholder::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    PaloScreenWidget::OnTouch(sender, type);
    auto* node = dynamic_cast<palo2d::Node*>(sender);
    if (!node || type != palo2d::ui::Widget::TouchEventType::ENDED || node->getName() != "BackButton") return;
    // Posted: the back key hides this very view, which is still inside its touch handling.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(kBackKeyMessage);
}

} // namespace Zazi::RivoriApp
