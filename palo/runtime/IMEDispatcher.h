#pragma once
// Typed text for the engine's text fields. Every object that can take text is a delegate and
// is listed with the one dispatcher for as long as it lives; at most one delegate holds the text
// input at a time, and a switch asks both the holder and the candidate first. The dispatcher
// also hands the keyboard's text and its showing and hiding on: to the holder the text, to every
// delegate the keyboard's notifications (the GL view's keyboard bridge calls these).
#include "runtime/kelvstl/containers.h"

#include <cstddef>
#include <string>

namespace palo2d {

// The keys a delegate holding the text input may be told besides text and Backspace.
namespace IMEControlKey {
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kHome = 3;
constexpr int kEnd = 4;
constexpr int kDelete = 5;
} // namespace IMEControlKey

class IMEDelegate {
public:
    virtual ~IMEDelegate();

    // Asks the dispatcher to give this delegate the text input; answers whether it holds it.
    virtual bool attachWithIME();
    // Asks the dispatcher to take the text input back; answers whether it let go.
    virtual bool detachWithIME();

protected:
    friend class IMEDispatcher;

    IMEDelegate();
    IMEDelegate(const IMEDelegate&) = delete;
    IMEDelegate& operator=(const IMEDelegate&) = delete;

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    // UTF-8 text, length bytes of it.
    virtual void insertText(const char* /*text*/, size_t /*length*/) {}
    virtual void deleteBackward() {}
    // One of IMEControlKey.
    virtual void controlKey(int /*keyCode*/) {}
    virtual const std::string& getContentText();
    virtual void keyboardWillShow() {}
    virtual void keyboardDidShow() {}
    virtual void keyboardWillHide() {}
    virtual void keyboardDidHide() {}
};

class IMEDispatcher {
public:
    // Made on first use, once even when threads race for it; lives until the process ends.
    static IMEDispatcher* sharedDispatcher();

    // Appends the delegate unless it is listed; null is ignored.
    void addDelegate(IMEDelegate* delegate);
    // Unlists the delegate; when it held the text input, nobody holds it afterwards and the
    // delegate hears nothing (it is being destroyed).
    void removeDelegate(IMEDelegate* delegate);
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);

    bool isAnyDelegateAttachedWithIME() const { return mAttached != nullptr; }
    // Typed text and editing keys go to the delegate holding the text input (none: dropped).
    void dispatchInsertText(const char* text, size_t length);
    void dispatchDeleteBackward();
    void dispatchControlKey(int keyCode);
    // An empty text when no delegate holds the text input.
    const std::string& getContentText();
    // The keyboard's showing and hiding, told to every listed delegate in registration order.
    void dispatchKeyboardWillShow();
    void dispatchKeyboardDidShow();
    void dispatchKeyboardWillHide();
    void dispatchKeyboardDidHide();

private:
    IMEDispatcher() = default;
    bool isListed(IMEDelegate* delegate) const;
    template <typename Step>
    void tellAll(Step step);

    kelvstl::list<IMEDelegate*> mDelegates;
    IMEDelegate* mAttached = nullptr;
};

} // namespace palo2d
