#pragma once
// Key and text input: the keyboard object with the character and key listeners, and the
// virtual-keyboard module that turns typed text into key and character events. On this
// machine text comes from the window's text input (the host starts and stops it through
// ITextInputHost and hands over its text and key events). The desktop's keyboard is the
// physical-keyboard module: the host hands it the window's key presses and releases.
#include "platform/ListenerVector.h"
#include "platform/Module.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::Brasq {

class IKeyboard;
class IVirtualKeyboard;

class ICharacterListener {
public:
    virtual ~ICharacterListener() = default;
    virtual void OnCharacter(IKeyboard* source, char16_t character) = 0;
};

class IKeyListener {
public:
    virtual ~IKeyListener() = default;
    virtual void OnKeyDown(IKeyboard* source, int32_t key) = 0;
    virtual void OnKeyRepeat(IKeyboard* source, int32_t key) = 0;
    virtual void OnKeyUp(IKeyboard* source, int32_t key) = 0;
    virtual void OnKeyOther(IKeyboard* source, int32_t key) = 0;
};

class IKeyboardListener {
public:
    virtual ~IKeyboardListener() = default;
};

class IVirtualKeyboardListener : public IKeyboardListener {
public:
    virtual void OnKeyboardVisibilityChanged(IVirtualKeyboard* source, bool visible) = 0;
    virtual void OnKeyboardVisibilityChanging(IVirtualKeyboard* source, int state) = 0;
};

class IKeyboard : public IModule {
public:
    virtual void AddCharacterListener(ICharacterListener* listener) = 0;
    virtual void RemoveCharacterListener(ICharacterListener* listener) = 0;
    virtual void AddKeyListener(IKeyListener* listener) = 0;
    virtual void RemoveKeyListener(IKeyListener* listener) = 0;
};

class IVirtualKeyboard : public IKeyboard {
public:
    virtual bool IsVisible() = 0;
    virtual void AddVirtualKeyboardListener(IVirtualKeyboardListener* listener) = 0;
    virtual void RemoveVirtualKeyboardListener(IVirtualKeyboardListener* listener) = 0;
    virtual int GetReturnKeyType() = 0;
    virtual void SetReturnKeyType(int type) = 0;
    virtual bool GetAutoCapitalization() = 0;
    virtual void SetAutoCapitalization(bool enabled) = 0;
    virtual int GetKeyboardType() = 0;
    virtual void SetKeyboardType(int type) = 0;
    virtual int IsSecureInput() = 0;
    virtual void SetSecureInput(int secure) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void ToggleVisible() = 0;
};

namespace KeyboardMessageId {
constexpr uint32_t kRawCharacter = 3;
constexpr uint32_t kRawVisible = 10;
constexpr uint32_t kRawVisibilityChanging = 0x4000A;
constexpr uint32_t kRawKeyDown = 0x40009;
constexpr uint32_t kRawKeyUp = 0x80009;
constexpr uint32_t kCharacter = 0x103;
constexpr uint32_t kKeyOther = 0x109;
constexpr uint32_t kKeyDown = 0x40109;
constexpr uint32_t kKeyRepeat = 0x60109;
constexpr uint32_t kKeyUp = 0x80109;
constexpr uint32_t kVisible = 0x10A;
constexpr uint32_t kVisibilityChanging = 0x4010A;
constexpr uint32_t kDisplayOrientation = 0x20105;
} // namespace KeyboardMessageId

class Keyboard {
public:
    Keyboard() = default;
    virtual ~Keyboard() = default;
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    virtual bool Init(ISystem* system, Allocator::ICoreAllocator* allocator);
    virtual void Shutdown() {}
    virtual void AddCharacterListener(ICharacterListener* listener) { mCharacterListeners.Add(listener); }
    virtual void RemoveCharacterListener(ICharacterListener* listener) { mCharacterListeners.Remove(listener); }
    virtual void AddKeyListener(IKeyListener* listener) { mKeyListeners.Add(listener); }
    virtual void RemoveKeyListener(IKeyListener* listener) { mKeyListeners.Remove(listener); }
    virtual int32_t TranslateKey(int32_t key, int32_t extra) = 0;

    void NotifyCharacter(IKeyboard* source, char16_t character);
    void NotifyKey(uint32_t id, IKeyboard* source, int32_t key);

protected:
    ListenerVector<ICharacterListener> mCharacterListeners;
    ListenerVector<IKeyListener> mKeyListeners;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    Allocator::ICoreAllocator* mMsgAllocator = nullptr;
    Messaging::Server* mMsgDispatcher = nullptr;
};

// The editing keys of the window's text input (arrows, Home, End, Delete), told to the key
// listeners as key presses. Their codes lie above every character's key code.
namespace EditingKey {
constexpr int32_t kLeft = 0x10001;
constexpr int32_t kRight = 0x10002;
constexpr int32_t kHome = 0x10003;
constexpr int32_t kEnd = 0x10004;
constexpr int32_t kDelete = 0x10005;
constexpr bool IsEditingKey(int32_t key) { return key >= kLeft && key <= kDelete; }
} // namespace EditingKey

// Text arrives as characters; the only raw keys are the editing keys, which pass as they are.
class KeyboardLinux : public Keyboard {
public:
    int32_t TranslateKey(int32_t key, int32_t) override { return EditingKey::IsEditingKey(key) ? key : 0; }
};

// The key code of a typed character: ASCII lower case for 32-255, the bullet and the euro
// sign as themselves, 0 for everything else.
int32_t KeyCodeFromCharacter(char16_t character);

class VirtualKeyboard : public ParametrizedModule<IVirtualKeyboard>, public Messaging::IHandler {
public:
    static constexpr int32_t kModuleId = 700;

    bool Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    bool HandleMessage(unsigned int id, void* data) override;
    void AddCharacterListener(ICharacterListener* listener) override;
    void RemoveCharacterListener(ICharacterListener* listener) override;
    void AddKeyListener(IKeyListener* listener) override;
    void RemoveKeyListener(IKeyListener* listener) override;
    void AddVirtualKeyboardListener(IVirtualKeyboardListener* listener) override { mKeyboardListeners.Add(listener); }
    void RemoveVirtualKeyboardListener(IVirtualKeyboardListener* listener) override {
        mKeyboardListeners.Remove(listener);
    }
    int GetReturnKeyType() override { return mReturnKeyType; }
    void SetReturnKeyType(int type) override { mReturnKeyType = type; }
    bool GetAutoCapitalization() override { return mAutoCapitalization; }
    void SetAutoCapitalization(bool enabled) override { mAutoCapitalization = enabled; }
    int GetKeyboardType() override { return mKeyboardType; }
    void SetKeyboardType(int type) override { mKeyboardType = type; }
    int IsSecureInput() override { return mSecureInput; }
    void SetSecureInput(int secure) override { mSecureInput = secure ? 1 : 0; }
    bool IsVisible() override { return mVisible; }
    void SetVisible(bool visible) override = 0;
    void ToggleVisible() override { SetVisible(!IsVisible()); }
    virtual void HandleRawCharacter(char16_t character, int32_t extra);
    virtual void HandleRawKeyDown(int32_t key, int32_t extra);
    virtual void HandleRawKeyUp(int32_t key, int32_t extra);
    virtual void SetVisibleState(bool visible);
    virtual void HandleVisibilityChanging(int state);
    virtual void Suspend();
    virtual void Resume();
    virtual bool IsEnabled() { return mEnabled; }
    virtual void SetEnabled(bool enabled);
    virtual void SetOrientation(int orientation) { mOrientation = orientation; }

protected:
    void KeyDownUp(int32_t key);

    Keyboard* mKeyboard = nullptr;
    ListenerVector<IVirtualKeyboardListener> mKeyboardListeners;
    int mReturnKeyType = 0;
    bool mAutoCapitalization = false;
    int mKeyboardType = 0;
    int mSecureInput = 0;
    int mOrientation = 0;
    bool mEnabled = false;
    bool mVisible = false;
    bool mVisibleBeforeSuspension = false;
};

// What the window does for text input: the desktop host implements it over SDL's text input.
class ITextInputHost {
public:
    virtual ~ITextInputHost() = default;
    virtual void StartTextInput() = 0;
    virtual void StopTextInput() = 0;
};

// The virtual keyboard over the window's text input. Showing starts text input and reports
// "will show" then "did show" the way a platform keyboard would; the host hands typed text
// (UTF-8) and the Backspace and Return keys to it, which post them as raw characters.
class VirtualKeyboardLinux : public VirtualKeyboard {
public:
    // Key codes of the window's key events that edit text (SDL's values).
    static constexpr int32_t kHostKeyBackspace = 8;
    static constexpr int32_t kHostKeyReturn = 13;
    static constexpr int32_t kHostKeyEscape = 27;
    static constexpr int32_t kHostKeyKeypadEnter = 0x40000058;
    static constexpr int32_t kHostKeyDelete = 0x7F;
    static constexpr int32_t kHostKeyRight = 0x4000004F;
    static constexpr int32_t kHostKeyLeft = 0x40000050;
    static constexpr int32_t kHostKeyHome = 0x4000004A;
    static constexpr int32_t kHostKeyEnd = 0x4000004D;

    bool Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void SetVisible(bool visible) override;

    // The host's text input; null (headless) shows and hides without one.
    static void SetTextInputHost(ITextInputHost* host);
    // One text event: each UTF-16 unit becomes a raw character message. Characters beyond the
    // 16-bit plane (emoji and the like) are refused, as the on-screen keyboard refuses emoji.
    void OnTextInput(const char* utf8);
    // A key event of the window while text input runs: Backspace, Return and Escape become characters,
    // the arrows, Home, End and Delete editing keys.
    void OnHostKeyDown(int32_t hostKey);

    static bool Register();

private:
    void PostRaw(uint32_t id, int32_t value);

    bool mTextInputActive = false;
};

// The keys of the desktop's keyboard. Its codes are the window's own (SDL's key codes): the
// host hands each press and release to OnHostKey, which posts them as raw key messages; the
// frame's dispatch then tells the key listeners, as an attached keyboard's events would be.
class PhysicalKeyboardLinux : public ParametrizedModule<IKeyboard>, public Messaging::IHandler {
public:
    static constexpr int32_t kModuleId = 600;

    bool Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void AddCharacterListener(ICharacterListener* listener) override;
    void RemoveCharacterListener(ICharacterListener* listener) override;
    void AddKeyListener(IKeyListener* listener) override;
    void RemoveKeyListener(IKeyListener* listener) override;

    // A key of the window went down (a held key's repeats are not passed on) or up.
    void OnHostKey(bool down, int32_t hostKey);

private:
    Keyboard* mKeyboard = nullptr;
};

} // namespace Zazi::Brasq
