/*
 * Schedules local notes in a JSON file, fires them, and passes notification events to listeners.
 * The file is the only record of what is scheduled: an operation loads it whole, changes the
 * loaded map and writes it back. Firing shows the note on the desktop, puts it in a queue and
 * posts a message; HandleMessage then reads the head of the queue, calls the listeners and drops
 * the entry. Opened URLs take the same route through a queue of their own. Launch content comes
 * from system properties and goes to a listener as it is added.
 */
#include "platform/Notification.h"
#include "data/json/OutsideAmount.h"

#include "data/io/AppFolders.h"
#include "data/io/AtomicFile.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "platform/DesktopNotifications.h"
#include "platform/ISystem.h"
#include "platform/ModuleRegistry.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformObject.h"
#include "runtime/DateTime.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Zazi::Brasq {

namespace {

// Init and Shutdown both walk this table, so an id added here is also removed again; it needs a
// case in HandleMessage to reach a listener.
constexpr uint32_t kNotificationHandledIds[] = {NotificationMessageId::kLocalNotification, NotificationMessageId::kRemoteNotification,
                                    NotificationMessageId::kRemoteRegistered,
                                    NotificationMessageId::kRemoteRegistrationFailed, NotificationMessageId::kUrlOpened};
constexpr const char kStoreName[] = "notifications.json";
// Draws for a free id before giving up; the store would need billions of entries to miss.
constexpr int kMaxIdDraws = 1000;

// rand can give the same sequence in every run, so a drawn id may already be in the store and the
// caller has to check.
uint32_t DrawRandomId() { return static_cast<uint32_t>(std::rand()); }

// Zero padding makes text order equal time order for years up to 9999: "09:30:00" sorts before
// "10:00:00", where "9:30:00" would sort after it. FireDueNotifications depends on this. The text
// carries no time zone, so the scheduled time and the time compared with it must use the same one.
std::string FireTimeOf(const StdC::DateTime& when) {
    char text[64];
    std::snprintf(text, sizeof(text), "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                  static_cast<long long>(when.GetField(StdC::DateTime::kFieldYear)),
                  static_cast<long long>(when.GetField(StdC::DateTime::kFieldMonth)),
                  static_cast<long long>(when.GetField(StdC::DateTime::kFieldDayOfMonth)),
                  static_cast<long long>(when.GetField(StdC::DateTime::kFieldHour)),
                  static_cast<long long>(when.GetField(StdC::DateTime::kFieldMinute)),
                  static_cast<long long>(when.GetField(StdC::DateTime::kFieldSecond)));
    return text;
}

// The member of that exact name when it is a string; empty otherwise.
std::string StringMember(const Json::JsonDomObject& object, const char* key) {
    const auto member = object.FindMember(key, 1);
    if (member == object.mMembers.end() || !member->mNode ||
        member->mNode->mKind != Json::JsonDomNode::kKindString)
        return "";
    // Up to the first zero byte, as a C string would be read.
    return member->mNode->AsJsonDomString()->mValue.c_str();
}

// The member of that exact name when it is an integer within int32.
bool IntMember(const Json::JsonDomObject& object, const char* key, int32_t& out) {
    const auto member = object.FindMember(key, 1);
    if (member == object.mMembers.end()) return false;
    return Json::OutsideAmount::ReadField(member->mNode, INT32_MIN, INT32_MAX, out, key);
}

// Writes through a temporary file in the same folder and a rename, so a crash leaves the old
// store or the new one, never half of one.

} // namespace

void* IOSNotificationSettings::AsInterface(uint32_t id) {
    // All three ids get the same pointer. It is cast to IUnknown32 before it becomes a void
    // pointer, so the caller has to read it back as that type.
    if (id == kIIDIOSNotificationSettings || id == kIIDNotificationSettings || id == COM::kIIDUnknown32)
        return static_cast<COM::IUnknown32*>(this);
    return nullptr;
}

bool Notification::Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    const bool ok = Module::Init(system, info, allocator);
    mListeners.SetAllocator(allocator);
    if (mMsgDispatcher) {
        for (uint32_t id : kNotificationHandledIds) mMsgDispatcher->AddHandler(this, id, false, 0);
    }
    return ok;
}

void Notification::Shutdown() {
    // The dispatcher was given this object's address, and ModuleManager destroys the module right
    // after Shutdown, so the handlers have to go here.
    if (mMsgDispatcher) {
        for (uint32_t id : kNotificationHandledIds) mMsgDispatcher->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    Module::Shutdown();
}

bool Notification::HandleMessage(unsigned int id, void* data) {
    const auto* message = static_cast<const MessageNotification*>(data);
    const char* text = message ? message->GetText() : "";
    switch (id) {
    case NotificationMessageId::kLocalNotification: {
        LocalNotificationData local;
        // The message only says that something is queued; the content is the head of the queue. It
        // is popped once the listeners have run, so each message uses up one entry and the next
        // message finds the next one.
        GetHeadLocalNotification(&local);
        mListeners.Notify([&](INotificationListener* listener) { listener->OnLocalNotification(this, local); });
        PopLocalNotification();
        break;
    }
    case NotificationMessageId::kRemoteNotification: {
        const NotificationEvent event{text, GetHeadRemoteNotification()};
        mListeners.Notify([&](INotificationListener* listener) { listener->OnRemoteNotification(this, event); });
        PopRemoteNotification();
        break;
    }
    case NotificationMessageId::kRemoteRegistered: {
        const NotificationEvent event{text, message ? message->mDeviceToken : nullptr};
        mListeners.Notify([&](INotificationListener* listener) { listener->OnRemoteRegistration(this, event); });
        break;
    }
    case NotificationMessageId::kRemoteRegistrationFailed: {
        const NotificationError error{text, message ? message->mErrorCode : 0};
        mListeners.Notify(
            [&](INotificationListener* listener) { listener->OnRemoteRegistrationFailed(this, error); });
        break;
    }
    case NotificationMessageId::kUrlOpened: {
        // The event points into the queue, so the entry must stay there until every listener has
        // returned; a listener that wants the URL later has to copy it.
        const NotificationEvent event{text, GetHeadOpenUrl()};
        mListeners.Notify([&](INotificationListener* listener) { listener->OnOpenUrl(this, event); });
        PopOpenUrl();
        break;
    }
    default: break;
    }
    return true;
}

void Notification::AddListener(INotificationListener* listener) {
    // The launch record is handed to each listener once, when it joins; adding a listener that
    // is already present would otherwise report the same launch to it again.
    if (!listener || mListeners.Contains(listener)) return;
    mListeners.Add(listener);
    // The remote record comes before the local one. Both are read from the system properties
    // without clearing them, so a listener added later gets the same launch record.
    DeliverLaunchRemoteNotification(listener);
    DeliverLaunchLocalNotification(listener);
}

void Notification::DeliverLaunchRemoteNotification(INotificationListener* listener) {
    if (!mSystem || mSystem->GetPropertyInt("sys.os.pushNotificationCount") <= 0) return;
    NotificationEvent event;
    event.mText = mSystem->GetPropertyString("sys.os.pushNotificationData");
    // The host's pointer travels as a 64-bit integer property and becomes an address again here.
    event.mObject = reinterpret_cast<void*>(
        static_cast<intptr_t>(mSystem->GetPropertyInt64("sys.os.pushNotificationRawDataPointer")));
    listener->OnLaunchRemoteNotification(this, event);
}

void Notification::DeliverLaunchLocalNotification(INotificationListener* listener) {
    if (!mSystem || mSystem->GetPropertyInt("sys.os.localNotificationCount") <= 0) return;
    LocalNotificationData data;
    GetLaunchLocalNotification(&data);
    listener->OnLaunchLocalNotification(this, data);
}

bool Notification::GetLaunchLocalNotification(LocalNotificationData* data) {
    // The host leaves the launching notification's content under the raw-data pointer.
    const auto* launch = reinterpret_cast<const LocalNotificationData*>(
        static_cast<intptr_t>(mSystem->GetPropertyInt64("sys.os.pushNotificationRawDataPointer")));
    if (!launch) return false;
    *data = *launch;
    return true;
}

bool NotificationLinux::Register() {
    ModuleRegistryEntry entry{nullptr, nullptr, 0,
                              ModuleInfo(0, "Notification", "push notification manager", kModuleId, 0)};
    entry.mFactory = &NotificationLinux::Create;
    // The name repeats the one in the info because CreateModuleChecked looks the factory up by the
    // info's name. With mAutoCreate at 0 the manager creates the module only on request.
    return ModuleRegistry::Register("Notification", entry);
}

Module* NotificationLinux::Create(Allocator::ICoreAllocator* allocator, ISystem*) {
    return CreateObject<NotificationLinux>(allocator, "ZaziMCore::NotificationLinux");
}

NotificationLinux::NotificationLinux() = default;
NotificationLinux::~NotificationLinux() = default;

bool NotificationLinux::Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) {
    mDesktop = std::make_unique<DesktopNotifications>(mDesktopBusAddress);
    // A store folder or id source that is already set is kept; Init only fills in the defaults.
    if (mStoreFolder.empty()) {
        kelvstl::string documents;
        if (IO::GetDocumentsFolderPath(documents)) mStoreFolder.assign(documents.c_str());
    }
    if (!mIdSource) mIdSource = &DrawRandomId;
    return Notification::Init(system, info, allocator);
}

std::string NotificationLinux::GetStorePath() const {
    std::string path = mStoreFolder;
    // The folders "saves" and "saves/" both give "saves/notifications.json"; with no folder the
    // bare name is relative to the working directory.
    if (!path.empty() && path.back() != '/') path += '/';
    return path + kStoreName;
}

void NotificationLinux::Post(uint32_t id, const char* text) {
    if (!mMsgDispatcher || !mMsgAllocator) return;
    auto* message = MessageRC::Create<MessageNotification>(mMsgAllocator, "ZaziMCore::Notification::Message");
    if (!message) return;
    message->SetText(text);
    if (id == NotificationMessageId::kRemoteRegistrationFailed) message->mErrorCode = -1;
    mMsgDispatcher->MessagePost(id, message, 0, nullptr);
}

void NotificationLinux::RegisterForRemoteNotifications() {
    // The refusal takes the normal message route: Post sets the code to -1, and HandleMessage
    // calls OnRemoteRegistrationFailed with "unsupported" and -1.
    Post(NotificationMessageId::kRemoteRegistrationFailed, "unsupported");
}

bool NotificationLinux::GetHeadLocalNotification(LocalNotificationData* data) {
    if (mLocalQueue.empty()) return false;
    *data = mLocalQueue.front();
    return true;
}

void NotificationLinux::PopLocalNotification() {
    if (!mLocalQueue.empty()) mLocalQueue.pop_front();
}

void* NotificationLinux::GetHeadOpenUrl() { return mUrlQueue.empty() ? nullptr : &mUrlQueue.front(); }

void NotificationLinux::PopOpenUrl() {
    if (!mUrlQueue.empty()) mUrlQueue.pop_front();
}

void NotificationLinux::ReceiveOpenUrl(const OpenedUrl& url) {
    // Queued before the post, so that HandleMessage finds the URL at the head of the queue.
    mUrlQueue.push_back(url);
    Post(NotificationMessageId::kUrlOpened, url.mText.c_str());
}

bool NotificationLinux::LoadStore(Store* store) const {
    store->clear();
    FILE* file = std::fopen(GetStorePath().c_str(), "rb");
    if (!file) return true;  // nothing scheduled yet
    std::string text;
    char chunk[4096];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0) text.append(chunk, count);
    std::fclose(file);
    namespace JsonUtil = GameFoundation::JsonUtil;
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), false);
    const Json::JsonDomObject* root = JsonUtil::GetRootObject(&document);
    if (!root) {
        ZAZI_TRACE(2, "Platform", 0, "Notification: the store is damaged and is read as empty");
        return true;
    }
    for (const Json::JsonDomObjectValue& member : root->mMembers) {
        // A note's name is its id, digits only, within 32 unsigned bits.
        const std::string_view name(member.mName.c_str(), member.mName.size());
        int64_t id = 0;
        // The digit test turns away names such as "-5" or "+5" before any conversion. An entry
        // that fails one of these tests is skipped and the rest still load.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos ||
            !Json::OutsideAmount::TextField(name, int64_t{0}, int64_t{0xFFFFFFFF}, id, "a stored note's id") || !member.mNode ||
            member.mNode->mKind != Json::JsonDomNode::kKindObject)
            continue;
        const Json::JsonDomObject& entry = *member.mNode->AsJsonDomObject();
        Stored stored;
        stored.mData.mAlertBody = StringMember(entry, "alertBody");
        stored.mData.mAlertAction = StringMember(entry, "alertAction");
        stored.mData.mSoundName = StringMember(entry, "soundName");
        // The badge is optional: when the member is absent, the field keeps its initial value.
        IntMember(entry, "badge", stored.mData.mBadgeNumber);
        stored.mFireTime = StringMember(entry, "fireTime");
        (*store)[static_cast<uint32_t>(id)] = std::move(stored);
    }
    return true;
}

bool NotificationLinux::SaveStore(const Store& store) const {
    namespace JsonUtil = GameFoundation::JsonUtil;
    JsonUtil::StringJsonWriter writer;
    // Every entry is written, since the file is replaced as a whole. Id 7 becomes the member "7",
    // which LoadStore turns back into 7.
    for (const auto& [id, stored] : store) {
        JsonUtil::WriteBeginObject(writer, std::to_string(id).c_str());
        JsonUtil::WriteString(writer, "alertBody", stored.mData.mAlertBody.c_str());
        JsonUtil::WriteString(writer, "alertAction", stored.mData.mAlertAction.c_str());
        JsonUtil::WriteString(writer, "soundName", stored.mData.mSoundName.c_str());
        JsonUtil::WriteInt(writer, "badge", stored.mData.mBadgeNumber);
        JsonUtil::WriteString(writer, "fireTime", stored.mFireTime.c_str());
        JsonUtil::WriteEndObject(writer);
    }
    const kelvstl::string& text = writer.GetText();
    if (!IO::WritePrivateFileAtomically(GetStorePath().c_str(), text.data(), static_cast<uint32_t>(text.size()))) {
        ZAZI_TRACE(2, "Platform", 0, "Notification: the store could not be written");
        return false;
    }
    return true;
}

bool NotificationLinux::ScheduleLocalNotification(const LocalNotificationData& data, const StdC::DateTime& when,
                                                  uint32_t id) {
    Store store;
    LoadStore(&store);
    // A taken id is refused, not overwritten; the old note has to be cancelled before its id can
    // be used again.
    if (store.count(id) != 0) return false;
    store[id] = Stored{data, FireTimeOf(when)};
    return SaveStore(store);
}

bool NotificationLinux::ScheduleLocalNotification(const LocalNotificationData& data, const StdC::DateTime& when) {
    Store store;
    LoadStore(&store);
    for (int draw = 0; draw < kMaxIdDraws; ++draw) {
        const uint32_t id = mIdSource ? mIdSource() : DrawRandomId();
        // The store just read serves the free id; a store that cannot be written is a failure.
        if (store.count(id) == 0) {
            store[id] = Stored{data, FireTimeOf(when)};
            // After a failed write the note is not scheduled, since the changed map is dropped on
            // return.
            return SaveStore(store);
        }
    }
    return false;
}

bool NotificationLinux::GetScheduledLocalNotifications(ScheduledNotifications* scheduled) {
    Store store;
    LoadStore(&store);
    // Adds to what the caller passed in without clearing it, and leaves the fire times out.
    for (const auto& [id, stored] : store) scheduled->emplace(id, stored.mData);
    return true;
}

bool NotificationLinux::CancelLocalNotification(uint32_t id) {
    Store store;
    LoadStore(&store);
    // False means either an unknown id, in which case the file is not touched, or a failed write.
    if (store.erase(id) == 0) return false;
    return SaveStore(store);
}

// Writes an empty store without loading the old one, so it does not matter whether the old file
// can be read.
void NotificationLinux::CancelAllLocalNotifications() { SaveStore(Store{}); }

bool NotificationLinux::FireLocalNotification(uint32_t id) {
    Store store;
    LoadStore(&store);
    const auto it = store.find(id);
    if (it == store.end()) return false;
    // Copied, since the erase destroys the entry. The file is written before the note is shown, so
    // that a crash in between does not make it fire again in the next run.
    const LocalNotificationData data = it->second.mData;
    store.erase(it);
    SaveStore(store);
    Fire(data);
    return true;
}

void NotificationLinux::Fire(const LocalNotificationData& data) {
    // The desktop shows the note whether or not the game's listeners act on it, as a phone's
    // notification centre keeps a note that arrived while its application was open.
    if (mDesktop) mDesktop->Show(data);
    // The note joins the queue before its message is posted, because the message carries no
    // content of its own.
    mLocalQueue.push_back(data);
    Post(NotificationMessageId::kLocalNotification, "");
}

int NotificationLinux::FireDueNotifications(const StdC::DateTime& now) {
    Store store;
    LoadStore(&store);
    const std::string nowText = FireTimeOf(now);
    int fired = 0;
    for (auto it = store.begin(); it != store.end();) {
        // A note due exactly now counts: at 10:00:00 the notes for 09:59:59 and 10:00:00 fire, the
        // one for 10:00:01 stays, and the answer is 2. A stored entry without a fire time was
        // loaded with empty text, which sorts before any time, so it fires at once.
        if (it->second.mFireTime <= nowText) {
            // Fire gets a reference into the entry, so the erase has to come after it; the erase
            // also gives the iterator to go on from.
            Fire(it->second.mData);
            it = store.erase(it);
            ++fired;
        } else {
            ++it;
        }
    }
    // One write covers the whole pass, and a pass with nothing due leaves the file alone.
    if (fired > 0) SaveStore(store);
    return fired;
}

} // namespace Zazi::Brasq
