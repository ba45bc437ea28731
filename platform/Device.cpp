/*
 * Orientation changes run from the host's injected value, through a posted raw message, to the
 * handler, which maps the value, stores it and tells other code of the change while it is enabled.
 * The lifecycle messages switch that enabling on and off. Device owns the handler between Init and
 * Shutdown and otherwise answers its queries from the system's string properties.
 * FillDeviceProperties is the source of most of those strings, so until it has filled the system's
 * properties the getters have little to report.
 */
#include "platform/Device.h"

#include "platform/ISystem.h"
#include "platform/LifeCycle.h"
#include "platform/ModuleManager.h"
#include "platform/ModuleRegistry.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformObject.h"
#include "platform/Properties.h"
#include "runtime/MessageServer.h"

#include <cstdlib>
#include <sys/utsname.h>

#ifndef VUDUDA_VERSION
#define VUDUDA_VERSION ""
#endif

namespace Zazi::Brasq {

namespace {

// Has to equal DisplayId::kModuleId in IDisplay.h, which is not included here.
constexpr int32_t kDisplayModuleId = 400;
// Init and Shutdown both walk this list, so an id added here is registered and removed alike.
constexpr uint32_t kDeviceHandledIds[] = {DeviceMessageId::kRawOrientation, MessageId::kLifeCyclePaused,
                                    MessageId::kLifeCycleActive};

Module* CreateDevice(Allocator::ICoreAllocator* allocator, ISystem*) {
    return CreateObject<Device>(allocator, "ZaziMCore::DeviceLinux");
}

} // namespace

bool DeviceOrientationHandler::Init(ISystem* system, Allocator::ICoreAllocator* allocator, IDevice* owner) {
    mAllocator = allocator;
    mMsgAllocator = system ? system->GetMessageAllocator() : nullptr;
    mMsgDispatcher = system ? system->GetMessageDispatcher() : nullptr;
    mOwner = owner;
    mSystem = system;
    mListeners.SetAllocator(allocator);
    mOrientation = QueryPlatformOrientation();
    if (mMsgDispatcher) {
        for (uint32_t id : kDeviceHandledIds) mMsgDispatcher->AddHandler(this, id, false, 0);
    }
    // The active message may have gone out before this handler was registered, so the current
    // state is checked as well.
    if (system && system->GetLifeCycle() && system->GetLifeCycle()->GetState() == ILifeCycle::kStateActive) Resume();
    return true;
}

void DeviceOrientationHandler::Shutdown() {
    if (mMsgDispatcher) {
        for (uint32_t id : kDeviceHandledIds) mMsgDispatcher->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    SetEnabled(false);
}

bool DeviceOrientationHandler::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case DeviceMessageId::kRawOrientation:
        if (const auto* message = static_cast<const MessageOrientation*>(data)) HandleRawOrientation(message->mOrientation);
        break;
    case MessageId::kLifeCyclePaused: Suspend(); break;
    case MessageId::kLifeCycleActive: Resume(); break;
    default: break;
    }
    return true;
}

void DeviceOrientationHandler::HandleRawOrientation(int platformOrientation) {
    SetOrientation(MapPlatformOrientation(platformOrientation));
}

// The new value is stored even while disabled, and before anyone is told, so a listener that calls
// GetDeviceOrientation already reads it. A repeated value ends at the first line.
void DeviceOrientationHandler::SetOrientation(int orientation) {
    if (orientation == mOrientation) return;
    mOrientation = orientation;
    if (!mEnabled || !mSystem) return;
    IModuleManager* manager = mSystem->GetModuleManager();
    // Without a display module neither the message nor the listeners are served. The module
    // obtained here is given back by ReleaseModule below, so a new early return in between would
    // have to release it too.
    IModule* display = manager ? manager->CreateModuleById(kDisplayModuleId, 0) : nullptr;
    if (!display) return;
    MessageOrientation message;
    message.mOrientation = orientation;
    if (mMsgDispatcher) mMsgDispatcher->MessageSend(DeviceMessageId::kOrientationChanged, &message);
    mListeners.Notify(
        [&](IDeviceOrientationListener* listener) { listener->OnDeviceOrientationChanged(mOwner, orientation); });
    manager->ReleaseModule(display);
}

void DeviceOrientationHandler::Suspend() {
    mOrientationBeforeSuspension = mOrientation;
    SetEnabled(false);
}

// Enabling comes first because SetOrientation tells nobody while disabled. Example: paused at 1,
// the host injects 3, which is only recorded; on resume the query maps it to 8, which differs from
// 1, and the change is announced.
void DeviceOrientationHandler::Resume() {
    SetEnabled(true);
    const int current = QueryPlatformOrientation();
    if (current != mOrientationBeforeSuspension) SetOrientation(current);
}

// Each known value gets its own single bit, but not in numeric order: 2 gives 4 and 4 gives 2.
// Unknown values give 0.
int DeviceOrientationHandlerLinux::MapPlatformOrientation(int platformOrientation) {
    switch (platformOrientation) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 8;
    case 4: return 2;
    case 5: return 16;
    case 6: return 32;
    default: return 0;
    }
}

void DeviceOrientationHandlerLinux::InjectOrientation(int platformOrientation) {
    mPlatformOrientation = platformOrientation;
    if (!mEnabled || !mMsgDispatcher || !mMsgAllocator) return;
    // The message carries the unmapped value, since HandleRawOrientation does the mapping on
    // arrival; mapping here too would turn 3 into 8 and then into 0.
    auto* message = MessageRC::Create<MessageOrientation>(mMsgAllocator, "ZaziMCore::DeviceOrientation::Message");
    if (!message) return;
    message->mOrientation = platformOrientation;
    mMsgDispatcher->MessagePost(DeviceMessageId::kRawOrientation, message, 0, nullptr);
}

bool Device::Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    const bool ok = Module::Init(system, info, allocator);
    if (mAllocator) {
        mHandler = CreateObject<DeviceOrientationHandlerLinux>(mAllocator, "ZaziMCore::DeviceOrientationHandlerLinux");
        // The handler's result does not affect the returned one. With no handler, orientation
        // reads 0 and listener calls do nothing.
        if (mHandler) mHandler->Init(system, mAllocator, this);
    }
    return ok;
}

void Device::Shutdown() {
    if (mHandler) {
        // The dispatcher was given a pointer to the handler, so it must be unregistered before it
        // is destroyed.
        mHandler->Shutdown();
        DestroyObject(mAllocator, mHandler);
        mHandler = nullptr;
    }
    Module::Shutdown();
}

const char* Device::Property(const char* key) {
    // A missing system or property gives an empty text, so callers of the getters need no null
    // check.
    const char* value = mSystem ? mSystem->GetPropertyString(key) : nullptr;
    return value ? value : "";
}

const char* Device::GetName() { return Property("sys.dev.name"); }

void Device::AddOrientationListener(IDeviceOrientationListener* listener) {
    if (mHandler) mHandler->AddOrientationListener(listener);
}

void Device::RemoveOrientationListener(IDeviceOrientationListener* listener) {
    if (mHandler) mHandler->RemoveOrientationListener(listener);
}

bool Device::Register() {
    ModuleRegistryEntry entry{nullptr, nullptr, 0, ModuleInfo(0, "Device", "device hardware", kModuleId, 0)};
    entry.mFactory = &CreateDevice;
    return ModuleRegistry::Register("Device", entry);
}

void ParseLocale(const char* value, std::string* language, std::string* locale) {
    std::string text = value ? value : "";
    // The cut comes before the comparison so that "C.UTF-8" is reduced to "C" and becomes "en_US".
    const size_t cut = text.find_first_of(".@");
    if (cut != std::string::npos) text.resize(cut);
    if (text.empty() || text == "C" || text == "POSIX") text = "en_US";
    *locale = text;
    // A text with no underscore, such as "eo", serves as both language and locale.
    const size_t underscore = text.find('_');
    *language = underscore == std::string::npos ? text : text.substr(0, underscore);
}

void FillDeviceProperties(Properties* properties, EnvironmentLookup lookup) {
    if (!lookup) lookup = [](const char* name) -> const char* { return std::getenv(name); };
    utsname names{};
    // If uname fails, these five properties keep whatever they had. The release is the kernel's,
    // and the machine is the architecture, such as "x86_64".
    if (uname(&names) == 0) {
        properties->SetString("sys.os.rawname", names.sysname);
        properties->SetString("sys.os.stdname", names.sysname);
        properties->SetString("sys.os.version", names.release);
        properties->SetString("sys.dev.name", names.nodename);
        properties->SetString("sys.dev.model", names.machine);
    }
    const char* chosen = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup(name);
        // A variable set to an empty text counts as unset: with LC_ALL="" and LANG="fr_FR.UTF-8",
        // LANG is chosen.
        if (value && *value) {
            chosen = value;
            break;
        }
    }
    std::string language;
    std::string locale;
    ParseLocale(chosen, &language, &locale);
    properties->SetString("sys.language", language.c_str());
    properties->SetString("sys.locale", locale.c_str());
    properties->SetString("sys.applicationVersion", VUDUDA_VERSION);
}

} // namespace Zazi::Brasq
