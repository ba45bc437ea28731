#pragma once
// The keyboard glue of the text input: the GL view shows and hides the platform's virtual
// keyboard (on this machine the window's text input), and what the keyboard reports goes to the
// text input dispatcher: typed characters and Return as text for the delegate holding the
// input, Backspace as a deletion, the arrows, Home, End and Delete as control keys, and the
// keyboard's showing and hiding to every delegate.
#include "platform/Keyboard.h"

namespace palo2d {

class PLKeyboardDispatcher : public Zazi::Brasq::ICharacterListener,
                             public Zazi::Brasq::IKeyListener,
                             public Zazi::Brasq::IVirtualKeyboardListener {
public:
    // Made on first use.
    static PLKeyboardDispatcher* sharedKeyboardDispatcher();
    static void destroyInstance();

    // The keyboard listened to (null: none; the caller keeps it alive while it is set).
    void setKeyboard(Zazi::Brasq::IVirtualKeyboard* keyboard);
    Zazi::Brasq::IVirtualKeyboard* getKeyboard() const { return mKeyboard; }
    // Shows or hides the keyboard; nothing without one.
    void setKeyboardOpen(bool open);

    void OnCharacter(Zazi::Brasq::IKeyboard* source, char16_t character) override;
    void OnKeyDown(Zazi::Brasq::IKeyboard* source, int32_t key) override;
    void OnKeyRepeat(Zazi::Brasq::IKeyboard*, int32_t) override {}
    void OnKeyUp(Zazi::Brasq::IKeyboard*, int32_t) override {}
    void OnKeyOther(Zazi::Brasq::IKeyboard*, int32_t) override {}
    void OnKeyboardVisibilityChanged(Zazi::Brasq::IVirtualKeyboard* source, bool visible) override;
    void OnKeyboardVisibilityChanging(Zazi::Brasq::IVirtualKeyboard* source, int state) override;

private:
    PLKeyboardDispatcher() = default;
    ~PLKeyboardDispatcher() override;

    Zazi::Brasq::IVirtualKeyboard* mKeyboard = nullptr;
};

} // namespace palo2d
