// A test's stand-in for the desktop's notification service: it owns the name
// org.freedesktop.Notifications on the bus given on its command line, answers Notify with a
// fresh id and writes each call to its record file, one line a call, fields separated by tabs:
//
//     notify <app name> <replaces id> <summary> <body> <actions joined by '|'> <time-out>
//
// The first line, "ready", says that the name is owned. The peer ends when the bus goes away
// (the test's bus daemon ends with the test), or when it cannot join the bus.
//
//     notifications_peer BUS_ADDRESS RECORD_FILE
#include <dbus/dbus.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kName = "org.freedesktop.Notifications";

// Tabs and line ends inside a field would break the record's layout.
std::string Field(const char* text) {
    std::string out;
    for (const char* c = text; *c; ++c) {
        if (*c == '\t') out += "\\t";
        else if (*c == '\n') out += "\\n";
        else if (*c == '\\') out += "\\\\";
        else out += *c;
    }
    return out;
}

bool NextString(DBusMessageIter* iter, std::string* out) {
    if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_STRING) return false;
    const char* value = nullptr;
    dbus_message_iter_get_basic(iter, &value);
    *out = Field(value ? value : "");
    dbus_message_iter_next(iter);
    return true;
}

// Reads the eight arguments of Notify into one record line; false for a call of another shape.
bool RecordNotify(DBusMessage* message, std::string* line) {
    DBusMessageIter iter;
    if (!dbus_message_iter_init(message, &iter)) return false;
    std::string app, icon, summary, body, actions;
    if (!NextString(&iter, &app) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_UINT32) return false;
    dbus_uint32_t replaces = 0;
    dbus_message_iter_get_basic(&iter, &replaces);
    dbus_message_iter_next(&iter);
    if (!NextString(&iter, &icon) || !NextString(&iter, &summary) || !NextString(&iter, &body)) return false;
    if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) return false;
    DBusMessageIter list;
    dbus_message_iter_recurse(&iter, &list);
    while (dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING) {
        std::string action;
        NextString(&list, &action);
        actions += (actions.empty() ? "" : "|") + action;
    }
    dbus_message_iter_next(&iter);
    if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) return false;
    dbus_message_iter_next(&iter);
    if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_INT32) return false;
    dbus_int32_t timeout = 0;
    dbus_message_iter_get_basic(&iter, &timeout);
    *line = "notify\t" + app + "\t" + std::to_string(replaces) + "\t" + summary + "\t" + body + "\t" + actions + "\t" +
            std::to_string(timeout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: notifications_peer BUS_ADDRESS RECORD_FILE\n");
        return 2;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(argv[1], &error);
    if (!connection || !dbus_bus_register(connection, &error)) {
        std::fprintf(stderr, "notifications_peer: %s\n", error.message ? error.message : "no bus");
        return 3;
    }
    if (dbus_bus_request_name(connection, kName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
        DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        std::fprintf(stderr, "notifications_peer: the name is taken\n");
        return 4;
    }
    FILE* record = std::fopen(argv[2], "a");
    if (!record) return 5;
    std::fputs("ready\n", record);
    std::fflush(record);
    dbus_uint32_t nextId = 1;
    while (dbus_connection_read_write(connection, -1)) {
        while (DBusMessage* message = dbus_connection_pop_message(connection)) {
            if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
                DBusMessage* reply = nullptr;
                std::string line;
                if (dbus_message_is_method_call(message, kName, "Notify") && RecordNotify(message, &line)) {
                    std::fprintf(record, "%s\n", line.c_str());
                    std::fflush(record);
                    reply = dbus_message_new_method_return(message);
                    const dbus_uint32_t id = nextId++;
                    dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
                } else {
                    reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "not served by the test peer");
                }
                if (!dbus_message_get_no_reply(message)) dbus_connection_send(connection, reply, nullptr);
                dbus_message_unref(reply);
            }
            dbus_message_unref(message);
        }
    }
    std::fclose(record);
    return 0;
}
