/*
 * Routes keyboard input to one attached delegate and keyboard show and hide news to all listed
 * ones. Delegates list themselves on construction and leave on destruction, and only a listed one
 * can attach. Attaching and detaching ask the delegates for consent first, then change the
 * attached pointer, then notify.
 */
#include "palo/runtime/IMEDispatcher.h"

#include <algorithm>

namespace palo2d {

namespace {

// Callers get a reference, so the empty string has to outlive the call.
const std::string& emptyImeText() {
    static const std::string empty;
    return empty;
}

} // namespace

IMEDelegate::IMEDelegate() { IMEDispatcher::sharedDispatcher()->addDelegate(this); }

IMEDelegate::~IMEDelegate() { IMEDispatcher::sharedDispatcher()->removeDelegate(this); }

bool IMEDelegate::attachWithIME() { return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this); }

bool IMEDelegate::detachWithIME() { return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this); }

const std::string& IMEDelegate::getContentText() { return emptyImeText(); }

IMEDispatcher* IMEDispatcher::sharedDispatcher() {
    // A function-local static: its first construction is guarded, and it is never destroyed, so
    // delegates that outlive static destruction still find it.
    static IMEDispatcher* const instance = new IMEDispatcher();
    return instance;
}

bool IMEDispatcher::isListed(IMEDelegate* delegate) const {
    return std::find(mDelegates.begin(), mDelegates.end(), delegate) != mDelegates.end();
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    if (!delegate || isListed(delegate)) return;
    mDelegates.push_back(delegate);
}

// An attached delegate is dropped without didDetachWithIME: the call can come from ~IMEDelegate,
// when the derived part is already gone.
void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    if (!delegate) return;
    auto it = std::find(mDelegates.begin(), mDelegates.end(), delegate);
    if (it == mDelegates.end()) return;
    if (mAttached == delegate) mAttached = nullptr;
    mDelegates.erase(it);
}

// Attaching the current delegate again succeeds with no callbacks. In a handover both sides are
// asked before anything changes, so a refusal leaves the old delegate attached.
bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || !isListed(delegate)) return false;
    if (mAttached) {
        if (mAttached == delegate) return true;
        if (!mAttached->canDetachWithIME() || !delegate->canAttachWithIME()) return false;
        IMEDelegate* previous = mAttached;
        // Cleared before the callback, so a detach request made inside it finds nothing attached
        // and returns false instead of notifying twice.
        mAttached = nullptr;
        previous->didDetachWithIME();
    } else if (!delegate->canAttachWithIME()) {
        return false;
    }
    // Set before the callback, so input sent from inside didAttachWithIME already reaches the new
    // delegate.
    mAttached = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || delegate != mAttached || !delegate->canDetachWithIME()) return false;
    mAttached = nullptr;
    delegate->didDetachWithIME();
    return true;
}

// Without an attached delegate the text is dropped, not kept for the next one.
void IMEDispatcher::dispatchInsertText(const char* text, size_t length) {
    if (mAttached && text && length > 0) mAttached->insertText(text, length);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (mAttached) mAttached->deleteBackward();
}

void IMEDispatcher::dispatchControlKey(int keyCode) {
    if (mAttached) mAttached->controlKey(keyCode);
}

const std::string& IMEDispatcher::getContentText() {
    return mAttached ? mAttached->getContentText() : emptyImeText();
}

// The step runs on the copy's pointers, and the isListed check comes before each use because an
// earlier step may have destroyed that delegate. One added during the round is not in the copy and
// first hears the next notice.
template <typename Step>
void IMEDispatcher::tellAll(Step step) {
    // A delegate may go away or come while it is told (a field closing its screen): the list is
    // copied, and a delegate is told only while it is still listed.
    const kelvstl::vector<IMEDelegate*> snapshot(mDelegates.begin(), mDelegates.end());
    for (IMEDelegate* delegate : snapshot) {
        if (isListed(delegate)) step(delegate);
    }
}

void IMEDispatcher::dispatchKeyboardWillShow() { tellAll([](IMEDelegate* d) { d->keyboardWillShow(); }); }
void IMEDispatcher::dispatchKeyboardDidShow() { tellAll([](IMEDelegate* d) { d->keyboardDidShow(); }); }
void IMEDispatcher::dispatchKeyboardWillHide() { tellAll([](IMEDelegate* d) { d->keyboardWillHide(); }); }
void IMEDispatcher::dispatchKeyboardDidHide() { tellAll([](IMEDelegate* d) { d->keyboardDidHide(); }); }

} // namespace palo2d
