/*
 * Looks the message server up afresh on every call and keeps no state of its own, so a screen may
 * call in before the server exists or after it has gone. Whatever is sent, posted or subscribed
 * meanwhile is dropped, not kept for later.
 */
#include "screens/framework/ScreenMessages.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp::ScreenMessages {

namespace {

Messaging::Server* ScreenMessagesServer() { return GameFoundation::GameMessaging::GetServer(); }

} // namespace

void Send(unsigned int id, void* data) {
    if (Messaging::Server* server = ScreenMessagesServer()) server->MessageSend(id, data);
}

void Post(unsigned int id) {
    if (Messaging::Server* server = ScreenMessagesServer()) server->MessagePost(id, nullptr);
}

void PlaySound(const char* sound) { Send(PaloScreenWidgetBase::kMsgPlaySound, const_cast<char*>(sound)); }

void PostViewChange(const char* viewName) {
    Messaging::Server* server = ScreenMessagesServer();
    if (!server) return;
    // Built only after the server check, so no message is allocated that no queue would take. It
    // carries the hash alone, so the name need not outlive this call.
    auto* message = new Messaging::MessageBasicRC<1>(static_cast<intptr_t>(PaloSceneHelpers::HashString(viewName)));
    server->MessagePost(PaloSceneManager::kMsgChangeScene, message);
}

void Subscribe(Messaging::IHandler* handler, std::initializer_list<unsigned int> ids) {
    Messaging::Server* server = ScreenMessagesServer();
    if (!server) return;
    for (unsigned int id : ids) {
        // A handler that subscribes again without unsubscribing keeps one registration per id, so
        // a message does not reach it twice.
        if (!server->IsHandlerRegistered(handler, id)) server->AddHandler(handler, id, false, 0);
    }
}

void Unsubscribe(Messaging::IHandler* handler, std::initializer_list<unsigned int> ids) {
    Messaging::Server* server = ScreenMessagesServer();
    if (!server) return;
    for (unsigned int id : ids) server->RemoveHandler(handler, id, Messaging::Server::kAnyPriority);
}

bool IsSubscribed(Messaging::IHandler* handler, unsigned int id) {
    Messaging::Server* server = ScreenMessagesServer();
    return server && server->IsHandlerRegistered(handler, id);
}

} // namespace Zazi::RivoriApp::ScreenMessages
