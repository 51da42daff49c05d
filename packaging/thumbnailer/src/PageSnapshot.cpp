#include "PageSnapshot.h"

#include <webkit/webkit.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "ReportPreview.h"
#include "qv/glib/GPointer.h"
#include "qv/ui/PremultipliedPixels.h"

namespace qv::thumbnailer {
namespace {

using glib::GObjectPtr;
using glib::GUniquePtr;

// The page's own inline styles and embedded images, nothing else: report text cannot bring in
// a script, a remote resource or a local file.
constexpr std::string_view kContentPolicy = "<meta http-equiv=\"Content-Security-Policy\" "
                                            "content=\"default-src 'none'; style-src 'unsafe-inline'; img-src data:\">";

// The policy goes right behind the first literal "<head>", ahead of whatever else the head holds.
// A page without exactly that text gets it in front of everything.
std::string withContentPolicy(const std::string& html) {
    const auto head = html.find("<head>");
    if (head == std::string::npos) return std::string(kContentPolicy) + html;
    std::string restricted = html;
    restricted.insert(head + std::string_view("<head>").size(), kContentPolicy);
    return restricted;
}

// What the handlers share with snapshotPage, passed to them as their data pointer. When the loop
// has ended, either texture or error is set.
struct Snapshot {
    GUniquePtr<GMainLoop> loop{g_main_loop_new(nullptr, FALSE)};
    bool navigated = false;
    guint timeout = 0;
    std::optional<core::Error> error;
    GObjectPtr<GdkTexture> texture;

    // The first outcome stands: a later failure neither replaces an earlier error nor adds one
    // once there is a texture.
    void fail(std::string reason) {
        if (!error && !texture) error = core::Error(ThumbnailerErrorDomain, 1, std::move(reason));
        g_main_loop_quit(loop.get());
    }
};

void didSnapshot(GObject* view, GAsyncResult* result, gpointer data) {
    auto* snapshot = static_cast<Snapshot*>(data);
    GError* rawError = nullptr;
    GdkTexture* texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &rawError);
    // Owned from here on, so the GError is freed on both the failing and the successful path.
    GUniquePtr<GError> error(rawError);
    if (!texture) return snapshot->fail(std::string("no snapshot: ") + (error ? error->message : "unknown"));
    snapshot->texture.reset(texture);
    g_main_loop_quit(snapshot->loop.get());
}

void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                 didSnapshot, data);
}

gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    static_cast<Snapshot*>(data)->fail(std::string("the page did not load: ") + (uri ? uri : "") + ": " +
                                       (error ? error->message : "unknown"));
    // TRUE marks the failure as handled, so WebKit does not go on to load its own error page.
    return TRUE;
}

// The first navigation is our own load of the page; every later one (a refresh, a link) and
// every new window is refused.
gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
    auto* snapshot = static_cast<Snapshot*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !snapshot->navigated) {
        snapshot->navigated = true;
        webkit_policy_decision_use(decision);
    } else if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // Responses leave the navigated flag alone: the navigation they answer has already been
        // decided above.
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
    }
    // TRUE tells WebKit that the decision was made here, so its default handling does not run.
    return TRUE;
}

void webProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    static_cast<Snapshot*>(data)->fail("the web engine's page process ended");
}

gboolean timedOut(gpointer data) {
    auto* snapshot = static_cast<Snapshot*>(data);
    // Returning G_SOURCE_REMOVE destroys the source; zeroing its id keeps snapshotPage from
    // removing it a second time.
    snapshot->timeout = 0;
    snapshot->fail("the page did not render in time");
    return G_SOURCE_REMOVE;
}

// GDK's download format is cairo's.
ui::Image imageFromTexture(GdkTexture* texture) {
    const int width = gdk_texture_get_width(texture);
    const int height = gdk_texture_get_height(texture);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> argb(stride * height);
    gdk_texture_download(texture, argb.data(), stride);
    return ui::imageFromPremultipliedARGB(argb.data(), width, height, stride);
}

// A thumbnail is one software-drawn snapshot of a static page: no GL context, no compositing, no
// shared GPU buffers and no accessibility bus, each of which costs the toolkit or the engine a
// start of its own. Set before the toolkit starts (the engine's processes inherit them); what the
// user has set stays.
void useTheLightEngineSetup() {
    g_setenv("GSK_RENDERER", "cairo", FALSE);
    g_setenv("GDK_DEBUG", "gl-disable", FALSE);
    g_setenv("GTK_A11Y", "none", FALSE);
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    // Where no session bus runs (no address, no socket in the runtime folder), the toolkit and
    // each engine process would try to start one: a fork of the whole process and a search of
    // the PATH for the launcher, several times a thumbnail, and a bus so started would outlive
    // it. An address that names no transport makes each attempt fail at once.
    if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) {
        const char* runtime = g_getenv("XDG_RUNTIME_DIR");
        const GUniquePtr<gchar> socket(runtime ? g_build_filename(runtime, "bus", nullptr) : nullptr);
        if (!socket || !g_file_test(socket.get(), G_FILE_TEST_EXISTS)) {
            g_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", TRUE);
        }
    }
}

}  // namespace

bool canRenderPages() {
    static const bool opened = [] {
        useTheLightEngineSetup();
        return gtk_init_check();
    }();
    return opened;
}

core::Result<ui::Image> snapshotPage(const std::string& html) {
    if (!canRenderPages()) return core::failure(ThumbnailerErrorDomain, 1, "no display to render the preview on");

    // Nothing of the page is kept: no cache, cookies or storage on disk.
    GObjectPtr<WebKitNetworkSession> session(webkit_network_session_new_ephemeral());
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session.get(), nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_javascript(settings, FALSE);
    webkit_settings_set_enable_html5_local_storage(settings, FALSE);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    Snapshot snapshot;
    g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), &snapshot);
    g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), &snapshot);
    g_signal_connect(view, "load-failed", G_CALLBACK(loadFailed), &snapshot);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(webProcessTerminated), &snapshot);
    snapshot.timeout = g_timeout_add_seconds(kRenderTimeout.count(), timedOut, &snapshot);
    // The load starts the engine's processes, the longest part of a thumbnail; the window is set
    // up while they start (the view's size reaches the page before the load can finish, since
    // the main loop only runs afterwards).
    webkit_web_view_load_html(view, withContentPolicy(html).c_str(), "about:blank");
    // The window is realized but never shown; the view gets its size by hand, which is all the
    // web process needs to lay the page out and draw a snapshot.
    GtkWidget* window = gtk_window_new();
    gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
    gtk_window_set_default_size(GTK_WINDOW(window), kViewport, kViewport);
    gtk_widget_realize(window);
    int minimum = 0;
    int natural = 0;
    gtk_widget_measure(GTK_WIDGET(view), GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
    gtk_widget_measure(GTK_WIDGET(view), GTK_ORIENTATION_VERTICAL, kViewport, &minimum, &natural, nullptr, nullptr);
    gtk_widget_allocate(GTK_WIDGET(view), kViewport, kViewport, -1, nullptr);

    g_main_loop_run(snapshot.loop.get());
    if (snapshot.timeout != 0) g_source_remove(snapshot.timeout);
    g_signal_handlers_disconnect_by_data(view, &snapshot);
    gtk_window_destroy(GTK_WINDOW(window));

    if (!snapshot.texture) return core::failure(*snapshot.error);
    return imageFromTexture(snapshot.texture.get());
}

}  // namespace qv::thumbnailer
