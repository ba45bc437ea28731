/*
 * Shows local notes on the desktop by calling its notification service over D-Bus. Show connects
 * on demand, builds the call argument by argument and sends it without waiting for an answer. One
 * private connection is kept between notes and replaced when it has dropped. A failure makes Show
 * return false, so the caller can carry on without the note.
 */
#include "platform/DesktopNotifications.h"

#include "runtime/Trace.h"

#include <dbus/dbus.h>

#include <cstdlib>

namespace Zazi::Brasq {

namespace {

// The service's "let the server decide" time-out.
constexpr dbus_int32_t kServerDefaultTimeout = -1;

bool AppendString(DBusMessageIter* iter, const std::string& text) {
    // For strings libdbus wants the address of a char pointer, hence the local variable. It copies
    // the text into the message.
    const char* value = text.c_str();
    return dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &value);
}

// The bus refuses a message holding text that is not UTF-8; such bytes become '?'.
std::string ValidUtf8(const std::string& text) {
    if (dbus_validate_utf8(text.c_str(), nullptr)) return text;
    std::string out;
    for (unsigned char c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

} // namespace

DesktopNotifications::DesktopNotifications(std::string busAddress) : mAddress(std::move(busAddress)) {}

DesktopNotifications::~DesktopNotifications() { Disconnect(); }

// Keeps the service from reading the note's text as markup. Each source character is looked at
// once, so the ampersand that begins an added entity is not escaped again.
std::string DesktopNotifications::EscapeMarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
    return out;
}

bool DesktopNotifications::Connect() {
    if (mConnection && dbus_connection_get_is_connected(mConnection)) return true;
    // A connection that has dropped is still held here and must be released before a new one takes
    // its place.
    Disconnect();
    std::string address = mAddress;
    // An address given to the constructor wins over the environment.
    if (address.empty()) {
        const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address = session ? session : "";
    }
    if (address.empty()) {
        ZAZI_TRACE(1, "Platform", 0, "DesktopNotifications: no session bus; the note is not shown");
        return false;
    }
    DBusError error;
    dbus_error_init(&error);
    // Private, so that this class may close it; libdbus forbids closing a shared connection.
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    if (connection && !dbus_bus_register(connection, &error)) {
        // Registration failed: a private connection must be closed before its last reference goes.
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        connection = nullptr;
    }
    if (!connection) {
        ZAZI_TRACE(1, "Platform", 0, "DesktopNotifications: the session bus could not be reached (%s); the note is not shown",
                   error.message ? error.message : "unknown");
        // Freed only after the trace, which still reads the message text.
        dbus_error_free(&error);
        return false;
    }
    // A bus that goes away must not end the game.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    mConnection = connection;
    return true;
}

void DesktopNotifications::Disconnect() {
    if (!mConnection) return;
    dbus_connection_close(mConnection);
    dbus_connection_unref(mConnection);
    mConnection = nullptr;
}

bool DesktopNotifications::Show(const LocalNotificationData& note) {
    if (!Connect()) return false;
    DBusMessage* message = dbus_message_new_method_call(kService, kObjectPath, kInterface, "Notify");
    if (!message) return false;
    // Notify(app_name s, replaces_id u, app_icon s, summary s, body s, actions as, hints a{sv},
    // expire_timeout i)
    DBusMessageIter args;
    dbus_message_iter_init_append(message, &args);
    // An id of 0 asks for a new note instead of replacing an existing one.
    const dbus_uint32_t replaces = 0;
    const dbus_int32_t timeout = kServerDefaultTimeout;
    // The order must match the signature above, and the first failed append skips the rest. The
    // body is made valid UTF-8 before it is escaped.
    bool ok = AppendString(&args, kApplicationName) &&
              dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) && AppendString(&args, "") &&
              AppendString(&args, kApplicationName) && AppendString(&args, EscapeMarkup(ValidUtf8(note.mAlertBody)));
    DBusMessageIter actions;
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &actions);
    // Actions come in pairs of key and label. Without a label the array stays empty, but it is
    // still opened and closed because the signature requires it.
    if (ok && !note.mAlertAction.empty()) ok = AppendString(&actions, "default") && AppendString(&actions, ValidUtf8(note.mAlertAction));
    ok = ok && dbus_message_iter_close_container(&args, &actions);
    DBusMessageIter hints;
    ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
         dbus_message_iter_close_container(&args, &hints) && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    // The answer (the note's id on the desktop) is not needed: nothing replaces or closes a note.
    dbus_message_set_no_reply(message, TRUE);
    ok = ok && dbus_connection_send(mConnection, message, nullptr);
    // A queued message is held by the connection itself, so our reference can go whether or not
    // the send succeeded.
    dbus_message_unref(message);
    if (!ok) {
        ZAZI_TRACE(1, "Platform", 0, "DesktopNotifications: the note could not be sent");
        return false;
    }
    // Sending only queues the message. No main loop drives this connection here, so the flush is
    // what pushes it out, blocking until the queue is written.
    dbus_connection_flush(mConnection);
    return true;
}

} // namespace Zazi::Brasq
