#pragma once
// Keyboards a test types on: the virtual keyboard (shown and hidden, with its key, character and
// visibility listeners) and the physical one (key and character listeners). Each keeps a
// listener once however often it is added, as the platform's keyboards do, and delivers what the
// test types straight to its listeners.
#include "platform/Keyboard.h"

#include <algorithm>
#include <string>
#include <vector>

namespace TestSupport {

template <typename Base>
class FakeKeyboardBase : public Base {
public:
    int32_t GetSerial() override { return 0; }
    int32_t GetId() override { return 0; }
    const char* GetName() override { return "fake keyboard"; }
    const char* GetDescription() override { return "fake keyboard"; }
    Zazi::Brasq::IModuleInfo* GetModuleInfo() override { return nullptr; }
    bool IsAvailable() override { return true; }
    void AddCharacterListener(Zazi::Brasq::ICharacterListener* listener) override { AddOnce(mCharacters, listener); }
    void RemoveCharacterListener(Zazi::Brasq::ICharacterListener* listener) override { RemoveFrom(mCharacters, listener); }
    void AddKeyListener(Zazi::Brasq::IKeyListener* listener) override { AddOnce(mKeys, listener); }
    void RemoveKeyListener(Zazi::Brasq::IKeyListener* listener) override { RemoveFrom(mKeys, listener); }

    // Each UTF-16 unit of the text as one character.
    void Type(const std::u16string& text) {
        for (char16_t unit : text) {
            const std::vector<Zazi::Brasq::ICharacterListener*> listeners = mCharacters;
            for (Zazi::Brasq::ICharacterListener* listener : listeners) listener->OnCharacter(this, unit);
        }
    }
    void Press(int32_t key) {
        const std::vector<Zazi::Brasq::IKeyListener*> listeners = mKeys;
        for (Zazi::Brasq::IKeyListener* listener : listeners) listener->OnKeyDown(this, key);
    }
    size_t ListenerCount() const { return mCharacters.size() + mKeys.size(); }

protected:
    template <typename T>
    static void AddOnce(std::vector<T*>& list, T* item) {
        if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <typename T>
    static void RemoveFrom(std::vector<T*>& list, T* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }

    std::vector<Zazi::Brasq::ICharacterListener*> mCharacters;
    std::vector<Zazi::Brasq::IKeyListener*> mKeys;
};

class FakePhysicalKeyboard : public FakeKeyboardBase<Zazi::Brasq::IKeyboard> {};

class FakeVirtualKeyboard : public FakeKeyboardBase<Zazi::Brasq::IVirtualKeyboard> {
public:
    bool IsVisible() override { return mVisible; }
    void AddVirtualKeyboardListener(Zazi::Brasq::IVirtualKeyboardListener* listener) override { AddOnce(mVisibility, listener); }
    void RemoveVirtualKeyboardListener(Zazi::Brasq::IVirtualKeyboardListener* listener) override { RemoveFrom(mVisibility, listener); }
    int GetReturnKeyType() override { return 0; }
    void SetReturnKeyType(int) override {}
    bool GetAutoCapitalization() override { return false; }
    void SetAutoCapitalization(bool) override {}
    int GetKeyboardType() override { return 0; }
    void SetKeyboardType(int) override {}
    int IsSecureInput() override { return 0; }
    void SetSecureInput(int) override {}
    // Shown or hidden at the screen's request: the listeners hear of it as the platform's would.
    void SetVisible(bool visible) override {
        if (visible == mVisible) return;
        mVisible = visible;
        const std::vector<Zazi::Brasq::IVirtualKeyboardListener*> listeners = mVisibility;
        for (Zazi::Brasq::IVirtualKeyboardListener* listener : listeners) listener->OnKeyboardVisibilityChanged(this, visible);
    }
    void ToggleVisible() override { SetVisible(!mVisible); }
    size_t VisibilityListenerCount() const { return mVisibility.size(); }

private:
    std::vector<Zazi::Brasq::IVirtualKeyboardListener*> mVisibility;
    bool mVisible = false;
};

} // namespace TestSupport
