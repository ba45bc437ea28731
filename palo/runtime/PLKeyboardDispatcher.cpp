/*
 * Carries what the platform's virtual keyboard reports over to the IMEDispatcher. A single object,
 * made on demand, registers itself with the current keyboard under three listener roles. The
 * keyboard then calls the On... methods, which translate key codes and UTF-16 units and pass them
 * on without keeping any typing state. Setting a keyboard, replacing it and destroying the object
 * all go through setKeyboard, which keeps the registrations balanced.
 */
#include "palo/runtime/PLKeyboardDispatcher.h"

#include "palo/runtime/IMEDispatcher.h"

namespace palo2d {

namespace {

PLKeyboardDispatcher* gKeyboardDispatcher = nullptr;

// Keys the virtual keyboard reports as key presses rather than characters.
constexpr int32_t kBackspaceKey = 8;
constexpr int32_t kReturnKey = 13;
// What the keyboard says while it changes: about to show, about to hide.
constexpr int kKeyboardWillShow = 0;
constexpr int kKeyboardWillHide = 1;

} // namespace

PLKeyboardDispatcher* PLKeyboardDispatcher::sharedKeyboardDispatcher() {
    // There is no lock here, so first use and destroyInstance must not race. After a destroy, the
    // next call makes a fresh object that has no keyboard until setKeyboard is called again.
    if (!gKeyboardDispatcher) gKeyboardDispatcher = new PLKeyboardDispatcher();
    return gKeyboardDispatcher;
}

void PLKeyboardDispatcher::destroyInstance() {
    delete gKeyboardDispatcher;
    gKeyboardDispatcher = nullptr;
}

// Unregisters all three roles, so the keyboard must still be alive here; otherwise it would be
// left calling a deleted listener.
PLKeyboardDispatcher::~PLKeyboardDispatcher() { setKeyboard(nullptr); }

void PLKeyboardDispatcher::setKeyboard(Zazi::Brasq::IVirtualKeyboard* keyboard) {
    // Setting the same keyboard again must not register the listener a second time.
    if (keyboard == mKeyboard) return;
    if (mKeyboard) {
        mKeyboard->RemoveCharacterListener(this);
        mKeyboard->RemoveKeyListener(this);
        mKeyboard->RemoveVirtualKeyboardListener(this);
    }
    mKeyboard = keyboard;
    if (mKeyboard) {
        mKeyboard->AddCharacterListener(this);
        mKeyboard->AddKeyListener(this);
        mKeyboard->AddVirtualKeyboardListener(this);
    }
}

void PLKeyboardDispatcher::setKeyboardOpen(bool open) {
    if (mKeyboard) mKeyboard->SetVisible(open);
}

void PLKeyboardDispatcher::OnCharacter(Zazi::Brasq::IKeyboard*, char16_t character) {
    // One unit of the basic plane (the keyboard refuses the others) as UTF-8.
    char text[3];
    // The bytes get no terminator; length alone tells the dispatcher where they end. U+00E9
    // becomes C3 A9 and U+20AC becomes E2 82 AC.
    size_t length = 0;
    if (character < 0x80) {
        text[length++] = static_cast<char>(character);
    } else if (character < 0x800) {
        text[length++] = static_cast<char>(0xC0 | (character >> 6));
        text[length++] = static_cast<char>(0x80 | (character & 0x3F));
    } else if (character >= 0xD800 && character <= 0xDFFF) {
        // Half of a surrogate pair has no UTF-8 form of its own, so it is dropped.
        return;
    } else {
        text[length++] = static_cast<char>(0xE0 | (character >> 12));
        text[length++] = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text[length++] = static_cast<char>(0x80 | (character & 0x3F));
    }
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(text, length);
}

void PLKeyboardDispatcher::OnKeyDown(Zazi::Brasq::IKeyboard*, int32_t key) {
    // The text fields take Return as a line feed, which ends their editing.
    if (key == kReturnKey) IMEDispatcher::sharedDispatcher()->dispatchInsertText("\n", 1);
    else if (key == kBackspaceKey) IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    // The platform's key codes are translated here, so delegates depend on IMEControlKey alone.
    int control = 0;
    switch (key) {
    case Zazi::Brasq::EditingKey::kLeft: control = IMEControlKey::kLeft; break;
    case Zazi::Brasq::EditingKey::kRight: control = IMEControlKey::kRight; break;
    case Zazi::Brasq::EditingKey::kHome: control = IMEControlKey::kHome; break;
    case Zazi::Brasq::EditingKey::kEnd: control = IMEControlKey::kEnd; break;
    case Zazi::Brasq::EditingKey::kDelete: control = IMEControlKey::kDelete; break;
    // Without this return an unlisted key would be sent on as control 0, which is not an
    // IMEControlKey.
    default: return;
    }
    IMEDispatcher::sharedDispatcher()->dispatchControlKey(control);
}

void PLKeyboardDispatcher::OnKeyboardVisibilityChanging(Zazi::Brasq::IVirtualKeyboard*, int state) {
    // States other than these two are ignored.
    if (state == kKeyboardWillShow) IMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow();
    else if (state == kKeyboardWillHide) IMEDispatcher::sharedDispatcher()->dispatchKeyboardWillHide();
}

void PLKeyboardDispatcher::OnKeyboardVisibilityChanged(Zazi::Brasq::IVirtualKeyboard*, bool visible) {
    if (visible) IMEDispatcher::sharedDispatcher()->dispatchKeyboardDidShow();
    else IMEDispatcher::sharedDispatcher()->dispatchKeyboardDidHide();
}

} // namespace palo2d
