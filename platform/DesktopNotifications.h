#pragma once
// Shows local notifications on the desktop through the freedesktop notification service
// (org.freedesktop.Notifications) on the session message bus. Only the address the session
// gives ($DBUS_SESSION_BUS_ADDRESS) or one set by the caller is used: without it there is no
// session bus, and a note is dropped with a log line rather than a bus being launched (which
// would fork from a threaded program). A note is sent without waiting for the service's answer,
// so a missing or slow notification service never holds the frame.
#include "platform/INotification.h"

#include <string>

struct DBusConnection;

namespace Zazi::Brasq {

class DesktopNotifications {
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kObjectPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";
    // The application's name and the notes' title on the desktop.
    static constexpr const char* kApplicationName = "Vududa";

    // An empty address stands for the session's.
    explicit DesktopNotifications(std::string busAddress = std::string());
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // Hands the note to the notification service: the alert body as the text, the alert action
    // as its default action's label. False (logged) when no session bus could be reached; the
    // note is then dropped. A lost connection is opened again at the next note.
    bool Show(const LocalNotificationData& note);
    bool IsConnected() const { return mConnection != nullptr; }

    // The body as the service's markup reads it: '&', '<' and '>' shown as themselves.
    static std::string EscapeMarkup(const std::string& text);

private:
    bool Connect();
    void Disconnect();

    std::string mAddress;
    DBusConnection* mConnection = nullptr;
};

} // namespace Zazi::Brasq
