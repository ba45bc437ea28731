/*
 * Turns the window's text and key events into key and character notifications. Host events are
 * posted as raw messages stamped with the module's id; when they come back through HandleMessage,
 * the module filters or translates them and its Keyboard object tells first the message server and
 * then the listeners. The virtual keyboard also tracks visibility and enabling, which follow the
 * life cycle, while the physical one only relays key presses and releases. Both use the same raw
 * key ids, so the stamped id is what keeps their events apart.
 */
#include "platform/Keyboard.h"

#include "platform/ISystem.h"
#include "platform/LifeCycle.h"
#include "platform/ModuleRegistry.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformObject.h"
#include "runtime/MessageServer.h"
#include "runtime/TextConvert.h"

#include <vector>

namespace Zazi::Brasq {

namespace {

constexpr int32_t kLifeCycleStateActive = 5;
// Init and Shutdown both walk this list, so an id added here is registered and removed together.
constexpr uint32_t kHandledIds[] = {KeyboardMessageId::kRawCharacter,  KeyboardMessageId::kRawVisible,
                                    KeyboardMessageId::kRawVisibilityChanging, KeyboardMessageId::kRawKeyDown,
                                    KeyboardMessageId::kRawKeyUp,      KeyboardMessageId::kDisplayOrientation,
                                    MessageId::kLifeCycleActive,       MessageId::kLifeCyclePaused};

// Shared by the whole process and not owned; null means that no window text input is started or
// stopped.
ITextInputHost* gTextInputHost = nullptr;

// An absent property reads as 0, so without a count of at least 1 no virtual keyboard is created.
Module* CreateVirtualKeyboard(Allocator::ICoreAllocator* allocator, ISystem* system) {
    if (!system || system->GetPropertyInt("sys.virtualKeyboardCount") < 1) return nullptr;
    return CreateObject<VirtualKeyboardLinux>(allocator, "ZaziMCore::VirtualKeyboardLinux");
}

// A desktop always has its keyboard.
Module* CreatePhysicalKeyboard(Allocator::ICoreAllocator* allocator, ISystem*) {
    return CreateObject<PhysicalKeyboardLinux>(allocator, "ZaziMCore::PhysicalKeyboardLinux");
}

// The window's key codes are the game's: nothing to translate, and 0 is no key.
class HostKeyboardLinux : public Keyboard {
public:
    int32_t TranslateKey(int32_t key, int32_t) override { return key; }
};

constexpr uint32_t kPhysicalKeyIds[] = {KeyboardMessageId::kRawKeyDown, KeyboardMessageId::kRawKeyUp};

} // namespace

// 'A' (65) gives 97, the code of 'a', while 0xC9 is kept as it is because only ASCII letters are
// lowered.
int32_t KeyCodeFromCharacter(char16_t character) {
    if (character >= 32 && character <= 255) {
        return character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
    }
    if (character == 0x2022 || character == 0x20AC) return character;
    return 0;
}

// A null system leaves the dispatcher null; notifications then reach the direct listeners only.
bool Keyboard::Init(ISystem* system, Allocator::ICoreAllocator* allocator) {
    mAllocator = allocator;
    mMsgAllocator = system ? system->GetMessageAllocator() : nullptr;
    mMsgDispatcher = system ? system->GetMessageDispatcher() : nullptr;
    mCharacterListeners.SetAllocator(allocator);
    mKeyListeners.SetAllocator(allocator);
    return true;
}

void Keyboard::NotifyCharacter(IKeyboard* source, char16_t character) {
    // The message lives on the stack, so a handler must not keep its address after the send.
    MessageKeyChar message;
    message.mCharacter = character;
    if (mMsgDispatcher) mMsgDispatcher->MessageSend(KeyboardMessageId::kCharacter, &message);
    mCharacterListeners.Notify([&](ICharacterListener* listener) { listener->OnCharacter(source, character); });
}

// The id selects the listener method as well as the message. An id outside the four cases is still
// sent to the dispatcher but calls no listener.
void Keyboard::NotifyKey(uint32_t id, IKeyboard* source, int32_t key) {
    MessageKeyData message;
    message.mKeyCode = key;
    if (mMsgDispatcher) mMsgDispatcher->MessageSend(id, &message);
    mKeyListeners.Notify([&](IKeyListener* listener) {
        switch (id) {
        case KeyboardMessageId::kKeyDown: listener->OnKeyDown(source, key); break;
        case KeyboardMessageId::kKeyRepeat: listener->OnKeyRepeat(source, key); break;
        case KeyboardMessageId::kKeyUp: listener->OnKeyUp(source, key); break;
        case KeyboardMessageId::kKeyOther: listener->OnKeyOther(source, key); break;
        default: break;
        }
    });
}

// Module::Init comes first because the allocator and dispatcher used below are inherited members.
// A keyboard object that could not be created does not change the result, which is why the other
// methods test mKeyboard.
bool VirtualKeyboard::Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    const bool ok = Module::Init(system, info, allocator);
    mKeyboardListeners.SetAllocator(allocator);
    if (mAllocator) {
        mKeyboard = CreateObject<KeyboardLinux>(mAllocator, "ZaziMCore::KeyboardLinux");
        if (mKeyboard) mKeyboard->Init(system, mAllocator);
    }
    if (mMsgDispatcher) {
        for (uint32_t id : kHandledIds) mMsgDispatcher->AddHandler(this, id, false, 0);
    }
    // When the module starts in an already active application, Resume runs here instead of on a
    // later message. Nothing was visible before, so this enables input without showing the
    // keyboard.
    if (system && system->GetLifeCycle() && system->GetLifeCycle()->GetState() == kLifeCycleStateActive) Resume();
    return ok;
}

// The handlers go first, so that no message is delivered to a module being taken down. Hiding and
// destroying the keyboard object need the inherited dispatcher and allocator, so Module::Shutdown
// comes last.
void VirtualKeyboard::Shutdown() {
    if (mMsgDispatcher) {
        for (uint32_t id : kHandledIds) mMsgDispatcher->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    SetEnabled(false);
    if (mKeyboard) {
        mKeyboard->Shutdown();
        DestroyObject(mAllocator, mKeyboard);
        mKeyboard = nullptr;
    }
    Module::Shutdown();
}

// Listeners are held by the keyboard object, so a call before Init or after Shutdown has no
// effect.
void VirtualKeyboard::AddCharacterListener(ICharacterListener* listener) {
    if (mKeyboard) mKeyboard->AddCharacterListener(listener);
}
void VirtualKeyboard::RemoveCharacterListener(ICharacterListener* listener) {
    if (mKeyboard) mKeyboard->RemoveCharacterListener(listener);
}
void VirtualKeyboard::AddKeyListener(IKeyListener* listener) {
    if (mKeyboard) mKeyboard->AddKeyListener(listener);
}
void VirtualKeyboard::RemoveKeyListener(IKeyListener* listener) {
    if (mKeyboard) mKeyboard->RemoveKeyListener(listener);
}

bool VirtualKeyboard::HandleMessage(unsigned int id, void* data) {
    // Ids accepted here are handled without looking at the sender, unlike the raw input below.
    if (IsProcessedMessageId(id)) {
        switch (id) {
        case MessageId::kLifeCyclePaused: Suspend(); break;
        case MessageId::kLifeCycleActive: Resume(); break;
        case KeyboardMessageId::kDisplayOrientation:
            if (const auto* message = static_cast<const MessageOrientation*>(data)) SetOrientation(message->mOrientation);
            break;
        default: break;
        }
        return true;
    }
    const auto* message = static_cast<const Message*>(data);
    // The physical keyboard posts the same raw key ids stamped 600; only messages stamped 700 go
    // on to the casts below, which rely on the type PostRaw pairs with each id.
    if (!message || message->mSourceModuleId != kModuleId) return true;
    switch (id) {
    case KeyboardMessageId::kRawCharacter: {
        const auto* character = static_cast<const MessageKeyChar*>(data);
        HandleRawCharacter(character->mCharacter, character->mExtra);
        break;
    }
    case KeyboardMessageId::kRawVisible: SetVisibleState(static_cast<const MessageToggle*>(data)->mValue != 0); break;
    case KeyboardMessageId::kRawKeyDown: {
        const auto* key = static_cast<const MessageKeyData*>(data);
        HandleRawKeyDown(key->mKeyCode, key->mExtra);
        break;
    }
    case KeyboardMessageId::kRawKeyUp: {
        const auto* key = static_cast<const MessageKeyData*>(data);
        HandleRawKeyUp(key->mKeyCode, key->mExtra);
        break;
    }
    case KeyboardMessageId::kRawVisibilityChanging:
        HandleVisibilityChanging(static_cast<const MessageKeyboardVisibilityChangingState*>(data)->mState);
        break;
    default: break;
    }
    return true;
}

// A typed character has no release of its own, so the press and the release are reported together.
void VirtualKeyboard::KeyDownUp(int32_t key) {
    if (!mKeyboard) return;
    mKeyboard->NotifyKey(KeyboardMessageId::kKeyDown, this, key);
    mKeyboard->NotifyKey(KeyboardMessageId::kKeyUp, this, key);
}

void VirtualKeyboard::HandleRawCharacter(char16_t character, int32_t) {
    // Carriage return and line feed both become key 13, so listeners have one code to test.
    if (character == 13 || character == 10) {
        KeyDownUp(13);
        return;
    }
    // Escape ends a text field's entry as Return does; the field tells the two apart.
    if (character == 8 || character == 9 || character == 27) {
        // Backspace, Tab and Escape keep their own codes and give no character event.
        KeyDownUp(character);
        return;
    }
    // The remaining control characters are dropped.
    if (character < 32) return;
    // Typographic quotes become the plain ones. Unchanged they would lie above 255 and get key
    // code 0 below.
    if (character == 0x201C || character == 0x201D || character == 0x201E) character = u'"';
    if (character == 0x2018 || character == 0x2019) character = u'\'';
    // Typing 'A' reports key 97 down and up, then the character 'A'. A character without a key
    // code, such as 0x4E2D, reports key 0, and its character event still tells what was typed.
    KeyDownUp(KeyCodeFromCharacter(character));
    if (mEnabled && mKeyboard) mKeyboard->NotifyCharacter(this, character);
}

void VirtualKeyboard::HandleRawKeyDown(int32_t key, int32_t extra) {
    // A missing keyboard object also gives 0, so the test below guards the pointer too.
    const int32_t code = mKeyboard ? mKeyboard->TranslateKey(key, extra) : 0;
    if (code != 0 && mEnabled) mKeyboard->NotifyKey(KeyboardMessageId::kKeyDown, this, code);
}

void VirtualKeyboard::HandleRawKeyUp(int32_t key, int32_t extra) {
    const int32_t code = mKeyboard ? mKeyboard->TranslateKey(key, extra) : 0;
    if (code != 0 && mEnabled) mKeyboard->NotifyKey(KeyboardMessageId::kKeyUp, this, code);
}

void VirtualKeyboard::SetVisibleState(bool visible) {
    if (visible == mVisible) return;
    // Recorded even while disabled, so that IsVisible stays current; only the announcement depends
    // on mEnabled.
    mVisible = visible;
    if (!mEnabled) return;
    MessageToggle message;
    message.mSourceModuleId = kModuleId;
    message.mValue = visible ? 1 : 0;
    if (mMsgDispatcher) mMsgDispatcher->MessageSend(KeyboardMessageId::kVisible, &message);
    mKeyboardListeners.Notify(
        [&](IVirtualKeyboardListener* listener) { listener->OnKeyboardVisibilityChanged(this, visible); });
}

void VirtualKeyboard::HandleVisibilityChanging(int state) {
    // State 0 announces showing and passes only while hidden; state 1 announces hiding and passes
    // only while visible. This works because the change is reported before mVisible is updated.
    if (!((state == 1 && mVisible) || (state == 0 && !mVisible)) || !mEnabled) return;
    MessageKeyboardVisibilityChangingState message;
    message.mSourceModuleId = kModuleId;
    message.mState = state;
    if (mMsgDispatcher) mMsgDispatcher->MessageSend(KeyboardMessageId::kVisibilityChanging, &message);
    mKeyboardListeners.Notify(
        [&](IVirtualKeyboardListener* listener) { listener->OnKeyboardVisibilityChanging(this, state); });
}

void VirtualKeyboard::SetEnabled(bool enabled) {
    // Disabling also hides the keyboard, but enabling does not show it; Resume does that
    // separately.
    if (!enabled) SetVisible(false);
    mEnabled = enabled;
}

void VirtualKeyboard::Suspend() {
    // Noted before SetEnabled hides the keyboard, since Resume restores this value.
    mVisibleBeforeSuspension = IsVisible();
    SetEnabled(false);
}

void VirtualKeyboard::Resume() {
    // Enabled before showing, because the visibility handlers announce nothing while disabled.
    SetEnabled(true);
    SetVisible(mVisibleBeforeSuspension);
}

bool VirtualKeyboardLinux::Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    return VirtualKeyboard::Init(system, info, allocator);
}

// The pointer is kept but never deleted here, so set null before the host object is destroyed.
void VirtualKeyboardLinux::SetTextInputHost(ITextInputHost* host) { gTextInputHost = host; }

// Each case creates the message type that HandleMessage casts to for the same id, so the two
// switches must change together. The messages come from the message allocator rather than the
// stack because they are posted and must outlive this call. Without a dispatcher or allocator
// nothing is posted.
void VirtualKeyboardLinux::PostRaw(uint32_t id, int32_t value) {
    if (!mMsgDispatcher || !mMsgAllocator) return;
    Message* message = nullptr;
    switch (id) {
    case KeyboardMessageId::kRawCharacter: {
        auto* character = MessageRC::Create<MessageKeyChar>(mMsgAllocator, "ZaziMCore::VirtualKeyboard::KeyChar");
        if (character) character->mCharacter = static_cast<char16_t>(value);
        message = character;
        break;
    }
    case KeyboardMessageId::kRawVisible: {
        auto* toggle = MessageRC::Create<MessageToggle>(mMsgAllocator, "ZaziMCore::VirtualKeyboard::Toggle");
        if (toggle) toggle->mValue = value;
        message = toggle;
        break;
    }
    case KeyboardMessageId::kRawKeyDown: {
        auto* key = MessageRC::Create<MessageKeyData>(mMsgAllocator, "ZaziMCore::VirtualKeyboard::Key");
        if (key) key->mKeyCode = value;
        message = key;
        break;
    }
    case KeyboardMessageId::kRawVisibilityChanging: {
        auto* state = MessageRC::Create<MessageKeyboardVisibilityChangingState>(
            mMsgAllocator, "ZaziMCore::VirtualKeyboard::VisibilityChanging");
        if (state) state->mState = value;
        message = state;
        break;
    }
    default: return;
    }
    if (!message) return;
    // Without this stamp HandleMessage would ignore the message.
    message->mSourceModuleId = kModuleId;
    mMsgDispatcher->MessagePost(id, message, 0, nullptr);
}

void VirtualKeyboardLinux::SetVisible(bool visible) {
    // Compared with the requested state, not mVisible, which changes only when the posted message
    // is handled. A second request to show in between therefore starts nothing twice.
    if (visible == mTextInputActive) return;
    mTextInputActive = visible;
    if (gTextInputHost) {
        if (visible) {
            gTextInputHost->StartTextInput();
        } else {
            gTextInputHost->StopTextInput();
        }
    }
    // The window's text input has no keyboard of its own to animate: its start and stop are
    // reported as the platform keyboard's will-show/did-show and will-hide/did-hide.
    PostRaw(KeyboardMessageId::kRawVisibilityChanging, visible ? 0 : 1);
    // Must follow the changing message: HandleVisibilityChanging accepts state 0 only while
    // mVisible is still false, and state 1 only while it is still true.
    PostRaw(KeyboardMessageId::kRawVisible, visible ? 1 : 0);
}

void VirtualKeyboardLinux::OnTextInput(const char* utf8) {
    if (!utf8 || !mTextInputActive) return;
    // The first call has no buffer and only counts; the second fills one with an extra place for
    // the terminator.
    const int32_t count = StdC::Utf8ToUtf32(nullptr, 0, utf8);
    if (count <= 0) return;
    std::vector<char32_t> characters(static_cast<size_t>(count) + 1);
    StdC::Utf8ToUtf32(characters.data(), count + 1, utf8);
    for (int32_t i = 0; i < count; ++i) {
        // The raw message holds a char16_t, so 0x1F600 would otherwise be cut to 0xF600, a
        // different character.
        if (characters[static_cast<size_t>(i)] > 0xFFFF) continue;
        PostRaw(KeyboardMessageId::kRawCharacter, static_cast<int32_t>(characters[static_cast<size_t>(i)]));
    }
}

void VirtualKeyboardLinux::OnHostKeyDown(int32_t hostKey) {
    if (!mTextInputActive) return;
    if (hostKey == kHostKeyBackspace) PostRaw(KeyboardMessageId::kRawCharacter, 8);
    if (hostKey == kHostKeyReturn || hostKey == kHostKeyKeypadEnter) PostRaw(KeyboardMessageId::kRawCharacter, 13);
    if (hostKey == kHostKeyEscape) PostRaw(KeyboardMessageId::kRawCharacter, 27);
    // Posted like the characters, so that an arrow typed after some text moves past it.
    int32_t editing = 0;
    switch (hostKey) {
    case kHostKeyLeft: editing = EditingKey::kLeft; break;
    case kHostKeyRight: editing = EditingKey::kRight; break;
    case kHostKeyHome: editing = EditingKey::kHome; break;
    case kHostKeyEnd: editing = EditingKey::kEnd; break;
    case kHostKeyDelete: editing = EditingKey::kDelete; break;
    // The keys posted as characters above end here too, so they give no editing key as well.
    default: return;
    }
    // Only a press is posted, and KeyboardLinux lets just these editing codes through its
    // translation.
    PostRaw(KeyboardMessageId::kRawKeyDown, editing);
}

bool PhysicalKeyboardLinux::Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    const bool ok = Module::Init(system, info, allocator);
    if (mAllocator) {
        mKeyboard = CreateObject<HostKeyboardLinux>(mAllocator, "ZaziMCore::HostKeyboardLinux");
        if (mKeyboard) mKeyboard->Init(system, mAllocator);
    }
    if (mMsgDispatcher) {
        for (uint32_t id : kPhysicalKeyIds) mMsgDispatcher->AddHandler(this, id, false, 0);
    }
    // Unlike the virtual keyboard, this module fails to start without its keyboard object.
    return ok && mKeyboard;
}

// Handlers are removed before the keyboard object they use is destroyed, and the allocator that
// frees it belongs to the base, which shuts down last.
void PhysicalKeyboardLinux::Shutdown() {
    if (mMsgDispatcher) {
        for (uint32_t id : kPhysicalKeyIds) mMsgDispatcher->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    if (mKeyboard) {
        mKeyboard->Shutdown();
        DestroyObject(mAllocator, mKeyboard);
        mKeyboard = nullptr;
    }
    Module::Shutdown();
}

void PhysicalKeyboardLinux::AddCharacterListener(ICharacterListener* listener) {
    if (mKeyboard) mKeyboard->AddCharacterListener(listener);
}

void PhysicalKeyboardLinux::RemoveCharacterListener(ICharacterListener* listener) {
    if (mKeyboard) mKeyboard->RemoveCharacterListener(listener);
}

void PhysicalKeyboardLinux::AddKeyListener(IKeyListener* listener) {
    if (mKeyboard) mKeyboard->AddKeyListener(listener);
}

void PhysicalKeyboardLinux::RemoveKeyListener(IKeyListener* listener) {
    if (mKeyboard) mKeyboard->RemoveKeyListener(listener);
}

// Posts instead of notifying directly, so listeners hear of the key when the message is
// dispatched. Code 0 stands for no key and is dropped.
void PhysicalKeyboardLinux::OnHostKey(bool down, int32_t hostKey) {
    if (!mMsgDispatcher || !mMsgAllocator || hostKey == 0) return;
    auto* message = MessageRC::Create<MessageKeyData>(mMsgAllocator, "ZaziMCore::PhysicalKeyboard::Key");
    if (!message) return;
    message->mKeyCode = hostKey;
    message->mSourceModuleId = kModuleId;
    mMsgDispatcher->MessagePost(down ? KeyboardMessageId::kRawKeyDown : KeyboardMessageId::kRawKeyUp, message, 0,
                                nullptr);
}

bool PhysicalKeyboardLinux::HandleMessage(unsigned int id, void* data) {
    const auto* message = static_cast<const MessageKeyData*>(data);
    // The virtual keyboard's raw keys travel under the same ids.
    if (!message || message->mSourceModuleId != kModuleId || !mKeyboard) return false;
    const int32_t code = mKeyboard->TranslateKey(message->mKeyCode, message->mExtra);
    // The message is this module's own, so it counts as handled even when it names no key.
    if (code == 0) return true;
    if (id == KeyboardMessageId::kRawKeyDown) mKeyboard->NotifyKey(KeyboardMessageId::kKeyDown, this, code);
    if (id == KeyboardMessageId::kRawKeyUp) mKeyboard->NotifyKey(KeyboardMessageId::kKeyUp, this, code);
    return true;
}

bool VirtualKeyboardLinux::Register() {
    ModuleRegistryEntry keyboard{nullptr, nullptr, 0, ModuleInfo(0, "VirtualKeyboard", "virtual keyboard", kModuleId, 0)};
    keyboard.mFactory = &CreateVirtualKeyboard;
    // The 600 equals PhysicalKeyboardLinux::kModuleId; a bare kModuleId in this class means the
    // virtual keyboard's 700.
    ModuleRegistryEntry physical{nullptr, nullptr, 0, ModuleInfo(0, "PhysicalKeyboard", "physical keyboard", 600, 0)};
    physical.mFactory = &CreatePhysicalKeyboard;
    const bool registered = ModuleRegistry::Register("VirtualKeyboard", keyboard);
    // The physical keyboard's registration stands first in the condition, so it is attempted even
    // when the virtual one failed; the result is true only if both succeeded.
    return ModuleRegistry::Register("PhysicalKeyboard", physical) && registered;
}

} // namespace Zazi::Brasq
