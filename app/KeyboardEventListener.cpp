/*
 * Passes each of the four key events to the matching method of the receivers in mReceivers. The
 * IKeyboard argument is dropped on the way, so a receiver learns the key but not which keyboard
 * sent it.
 */
#include "app/KeyboardEventListener.h"

namespace Zazi::RivoriApp {

void KeyboardEventListener::OnKeyDown(Brasq::IKeyboard*, int32_t key) {
    // Notify hands over only the receiver, so the lambda carries the key.
    mReceivers.Notify([key](IKeyboardReceiver* receiver) { receiver->OnKeyDown(key); });
}

void KeyboardEventListener::OnKeyRepeat(Brasq::IKeyboard*, int32_t key) {
    mReceivers.Notify([key](IKeyboardReceiver* receiver) { receiver->OnKeyRepeat(key); });
}

void KeyboardEventListener::OnKeyUp(Brasq::IKeyboard*, int32_t key) {
    mReceivers.Notify([key](IKeyboardReceiver* receiver) { receiver->OnKeyUp(key); });
}

void KeyboardEventListener::OnKeyOther(Brasq::IKeyboard*, int32_t key) {
    mReceivers.Notify([key](IKeyboardReceiver* receiver) { receiver->OnKeyOther(key); });
}

void KeyboardEventListener::AddReceiver(IKeyboardReceiver* receiver) { mReceivers.Add(receiver); }

void KeyboardEventListener::RemoveReceiver(IKeyboardReceiver* receiver) { mReceivers.Remove(receiver); }

} // namespace Zazi::RivoriApp
