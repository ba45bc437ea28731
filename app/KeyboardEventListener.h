#pragma once
// Forwards the keyboard module's key events to the game's keyboard receivers: every receiver
// sees every event, in the order the receivers were added. Main thread only.
#include "app/IKeyboardReceiver.h"
#include "platform/Keyboard.h"
#include "platform/ListenerVector.h"
#include "runtime/Singleton.h"

namespace Zazi::RivoriApp {

class KeyboardEventListener : public Brasq::IKeyListener, public GameFoundation::Singleton<KeyboardEventListener> {
public:
    KeyboardEventListener() = default;
    ~KeyboardEventListener() override = default;
    KeyboardEventListener(const KeyboardEventListener&) = delete;
    KeyboardEventListener& operator=(const KeyboardEventListener&) = delete;

    void OnKeyDown(Brasq::IKeyboard* source, int32_t key) override;
    void OnKeyRepeat(Brasq::IKeyboard* source, int32_t key) override;
    void OnKeyUp(Brasq::IKeyboard* source, int32_t key) override;
    void OnKeyOther(Brasq::IKeyboard* source, int32_t key) override;

    // Null and a receiver already present are ignored.
    void AddReceiver(IKeyboardReceiver* receiver);
    void RemoveReceiver(IKeyboardReceiver* receiver);
    bool IsRegistered(const IKeyboardReceiver* receiver) const { return mReceivers.Contains(receiver); }

private:
    Brasq::ListenerVector<IKeyboardReceiver> mReceivers;
};

} // namespace Zazi::RivoriApp
