#pragma once
// The game message server as the screens speak to it: sends, posts, sounds, view changes and
// their subscriptions, each a no-op while no server runs.
#include <initializer_list>

namespace Zazi::Messaging {
class IHandler;
}

namespace Zazi::RivoriApp::ScreenMessages {

void Send(unsigned int id, void* data = nullptr);
void Post(unsigned int id);
// A sound name (698), sent at once.
void PlaySound(const char* sound);
// 913 with a reference-counted payload holding the view name's hash: the scene manager changes
// to that view at its next processing of the queue, keeping the history.
void PostViewChange(const char* viewName);
// Each id once, at priority 0.
void Subscribe(Messaging::IHandler* handler, std::initializer_list<unsigned int> ids);
void Unsubscribe(Messaging::IHandler* handler, std::initializer_list<unsigned int> ids);
bool IsSubscribed(Messaging::IHandler* handler, unsigned int id);

} // namespace Zazi::RivoriApp::ScreenMessages
