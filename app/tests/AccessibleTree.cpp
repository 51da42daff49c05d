// qv-accessible-tree: prints what a screen reader finds on the session's accessibility bus, one
// line per accessible object, indented two spaces a level:
//
//     <role>|<name>|<states>
//
// states lists "focused", "focusable", "showing" and "disabled" (comma-separated) where they
// hold. First every application the registry knows, under a line "application|<name>|pid=<pid>",
// then every web page's tree, under "web|<bus name>|pid=<pid>": the web engine keeps each page's
// tree in its web process, and a toolkit too old to embed it there leaves it out of the
// application's. It speaks the bus protocol itself (GDBus), which reaches both alike.
//
// It runs beside the program it reads: a process cannot ask itself over the bus, since the
// toolkit answers on the very main loop the question would block.
#include <atspi/atspi.h>
#include <gio/gio.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Deep enough for every page the application shows; a cycle in a broken tree ends here too.
constexpr int DeepestLevel = 64;
constexpr int CallTimeout = 10'000;

struct Object {
    std::string bus;
    std::string path;
};

GDBusConnection* connection = nullptr;

GVariant* call(const Object& object, const char* interface, const char* method, GVariant* parameters,
               const char* replyType) {
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_sync(connection, object.bus.c_str(), object.path.c_str(), interface, method, parameters,
                                    G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, CallTimeout, nullptr, &error);
    g_clear_error(&error);
    return reply;
}

// Bars and line ends would break the line format; they become spaces.
std::string flat(std::string text) {
    for (char& c : text) {
        if (c == '|' || c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    return text;
}

std::string name(const Object& object) {
    GVariant* reply = call(object, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", "org.a11y.atspi.Accessible", "Name"), "(v)");
    if (reply == nullptr) return "";
    GVariant* boxed = nullptr;
    g_variant_get(reply, "(v)", &boxed);
    std::string copy = g_variant_is_of_type(boxed, G_VARIANT_TYPE_STRING) ? g_variant_get_string(boxed, nullptr) : "";
    g_variant_unref(boxed);
    g_variant_unref(reply);
    return flat(copy);
}

std::string states(const Object& object) {
    GVariant* reply = call(object, "org.a11y.atspi.Accessible", "GetState", nullptr, "(au)");
    if (reply == nullptr) return "";
    GVariantIter* words = nullptr;
    g_variant_get(reply, "(au)", &words);
    std::vector<guint32> bits;
    guint32 word = 0;
    while (g_variant_iter_next(words, "u", &word)) bits.push_back(word);
    g_variant_iter_free(words);
    g_variant_unref(reply);
    const auto holds = [&](AtspiStateType state) {
        const auto index = static_cast<std::size_t>(state) / 32;
        return index < bits.size() && (bits[index] >> (static_cast<unsigned>(state) % 32) & 1u) != 0;
    };
    std::string listed;
    const auto add = [&](const char* word, bool when) {
        if (!when) return;
        if (!listed.empty()) listed += ',';
        listed += word;
    };
    add("focused", holds(ATSPI_STATE_FOCUSED));
    add("focusable", holds(ATSPI_STATE_FOCUSABLE));
    add("showing", holds(ATSPI_STATE_SHOWING));
    add("disabled", !holds(ATSPI_STATE_SENSITIVE));
    return listed;
}

std::vector<Object> children(const Object& object) {
    std::vector<Object> found;
    GVariant* reply = call(object, "org.a11y.atspi.Accessible", "GetChildren", nullptr, "(a(so))");
    if (reply == nullptr) return found;
    GVariantIter* iter = nullptr;
    g_variant_get(reply, "(a(so))", &iter);
    const gchar* bus = nullptr;
    const gchar* path = nullptr;
    while (g_variant_iter_next(iter, "(&s&o)", &bus, &path)) found.push_back({bus, path});
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    return found;
}

// The role's name in the protocol's own words: the web engine answers GetRole only.
std::string role(const Object& object) {
    GVariant* reply = call(object, "org.a11y.atspi.Accessible", "GetRole", nullptr, "(u)");
    if (reply == nullptr) return "";
    guint32 value = 0;
    g_variant_get(reply, "(u)", &value);
    g_variant_unref(reply);
    gchar* named = atspi_role_get_name(static_cast<AtspiRole>(value));
    std::string copy = named != nullptr ? named : "";
    g_free(named);
    return copy;
}

void print(const Object& object, int level) {
    std::printf("%*s%s|%s|%s\n", level * 2, "", role(object).c_str(), name(object).c_str(),
                states(object).c_str());
    if (level == DeepestLevel) return;
    for (const auto& child : children(object)) print(child, level + 1);
}

unsigned processOf(const std::string& bus) {
    GVariant* reply = call({"org.freedesktop.DBus", "/org/freedesktop/DBus"}, "org.freedesktop.DBus",
                           "GetConnectionUnixProcessID", g_variant_new("(s)", bus.c_str()), "(u)");
    if (reply == nullptr) return 0;
    guint32 pid = 0;
    g_variant_get(reply, "(u)", &pid);
    g_variant_unref(reply);
    return pid;
}

// The objects a web process serves at the top of its tree: the nodes right below
// /org/a11y/webkit/accessible that carry the accessible interface.
std::vector<Object> webRoots(const std::string& bus) {
    std::vector<Object> roots;
    const std::string base = "/org/a11y/webkit/accessible";
    GVariant* reply = call({bus, base}, "org.freedesktop.DBus.Introspectable", "Introspect", nullptr, "(s)");
    if (reply == nullptr) return roots;
    const gchar* xml = nullptr;
    g_variant_get(reply, "(&s)", &xml);
    GError* error = nullptr;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, &error);
    g_clear_error(&error);
    g_variant_unref(reply);
    if (node == nullptr) return roots;
    for (GDBusNodeInfo** child = node->nodes; child != nullptr && *child != nullptr; ++child) {
        const Object object{bus, base + "/" + (*child)->path};
        // The page's root answers as an accessible; its descendants are reached through it.
        GVariant* parent = call(object, "org.freedesktop.DBus.Properties", "Get",
                                g_variant_new("(ss)", "org.a11y.atspi.Accessible", "Parent"), "(v)");
        if (parent == nullptr) continue;
        g_variant_unref(parent);
        roots.push_back(object);
    }
    g_dbus_node_info_unref(node);
    return roots;
}

std::string busAddress() {
    if (const char* address = g_getenv("AT_SPI_BUS_ADDRESS")) return address;
    GError* error = nullptr;
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    g_clear_error(&error);
    if (session == nullptr) return "";
    GVariant* reply =
        g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                                    G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, CallTimeout, nullptr, &error);
    g_clear_error(&error);
    g_object_unref(session);
    if (reply == nullptr) return "";
    const gchar* address = nullptr;
    g_variant_get(reply, "(&s)", &address);
    std::string copy = address;
    g_variant_unref(reply);
    return copy;
}

}  // namespace

int main() {
    const std::string address = busAddress();
    GError* error = nullptr;
    if (!address.empty())
        connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
    if (connection == nullptr) {
        std::fprintf(stderr, "qv-accessible-tree: no accessibility bus: %s\n", error ? error->message : "no address");
        g_clear_error(&error);
        return 2;
    }
    const Object desktop{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"};
    for (const auto& application : children(desktop)) {
        std::printf("application|%s|pid=%u\n", name(application).c_str(), processOf(application.bus));
        for (const auto& window : children(application)) print(window, 1);
    }
    GVariant* reply = call({"org.freedesktop.DBus", "/org/freedesktop/DBus"}, "org.freedesktop.DBus", "ListNames",
                           nullptr, "(as)");
    if (reply != nullptr) {
        GVariantIter* names = nullptr;
        g_variant_get(reply, "(as)", &names);
        const gchar* bus = nullptr;
        while (g_variant_iter_next(names, "&s", &bus)) {
            if (bus[0] == ':' || !g_str_has_prefix(bus, "org.webkit.")) continue;
            for (const auto& root : webRoots(bus)) {
                std::printf("web|%s|pid=%u\n", bus, processOf(bus));
                for (const auto& top : children(root)) print(top, 1);
            }
        }
        g_variant_iter_free(names);
        g_variant_unref(reply);
    }
    g_object_unref(connection);
    return 0;
}
