// The GTK backend: made when GTK can open a display. It styles the toolkit's widgets once for
// the display, makes the peers, answers the screen, runs standard alerts, makes modal windows
// modal, and keeps GTK's light or dark theme on the application's effective appearance.

#include <gtk/gtk.h>

#include "Backend.h"
#include "gtk/GtkScreen.h"
#include "gtk/GtkStandardAlert.h"
#include "gtk/GtkViewPeer.h"
#include "gtk/GtkWindowPeer.h"
#include "qv/glib/GPointer.h"
#include "qv/ui/Application.h"

namespace qv::ui {
namespace gtk {
namespace {

// The model owns geometry: controls take the frames it gives them without the theme's padding
// and minimum sizes, which would push their content out of small frames, and the title bar is
// as tall as the model's (TitleBarHeight), so a window on screen is as large as its frame: 27
// points and the theme's bottom border, or 28 where a window without a compositor's shadows
// (solid-csd) pulls it a point up over its own border.
constexpr const char* ToolkitStyle = R"css(
button.qv-control, menubutton.qv-control > button { margin: 0; padding: 0; min-width: 0; min-height: 0; }
entry.qv-control { margin: 0; min-height: 0; padding-top: 0; padding-bottom: 0; }
headerbar.qv-transparent { background: none; box-shadow: none; border-color: transparent; }
headerbar.qv-titlebar { min-height: 27px; padding: 0 4px; }
.solid-csd headerbar.qv-titlebar { min-height: 28px; }
headerbar.qv-titlebar > windowhandle > box { padding: 0; }
headerbar.qv-titlebar windowcontrols { margin: 0; }
headerbar.qv-titlebar windowcontrols button { min-height: 20px; min-width: 20px; padding: 0; margin: 0; }
.qv-toolbar { padding: 0 8px; }
)css";

void installStyle(GdkDisplay* display) {
    glib::GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
    gtk_css_provider_load_from_data(provider.get(), ToolkitStyle, -1);
    gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(provider.get()),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void showAppearance(Appearance appearance) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", appearance == Appearance::Dark,
                 nullptr);
}

class GtkBackend final : public Backend {
public:
    const char* name() const override { return "gtk"; }

    std::unique_ptr<ViewPeer> makeViewPeer(View& view) override { return makeGtkViewPeer(view); }

    std::unique_ptr<WindowPeer> makeWindowPeer(Window& window) override {
        followAppearance();
        return std::make_unique<GtkWindowPeer>(window);
    }

    std::optional<Screen> mainScreen() override { return gtkMainScreen(); }

    long runStandardAlert(const StandardAlert& alert) override {
        followAppearance();
        return runGtkStandardAlert(alert);
    }

    void beginModal(Window& window) override {
        auto* peer = GtkWindowPeer::of(window);
        if (peer == nullptr) return;
        // Over the main window, where a window manager places dialogs; GTK keeps input from
        // the other windows while it runs.
        if (auto main = Application::shared().mainWindow(); main && main.get() != &window) {
            if (auto* mainPeer = GtkWindowPeer::of(*main))
                gtk_window_set_transient_for(peer->gtkWindow(), mainPeer->gtkWindow());
        }
        gtk_window_set_modal(peer->gtkWindow(), TRUE);
        // A modal window that was never on screen comes up centred, as dialogs do on a desktop;
        // without this the position request would put it wherever its frame was made.
        if (!window.isVisible()) window.center();
    }

    void endModal(Window& window) override {
        auto* peer = GtkWindowPeer::of(window);
        if (peer == nullptr) return;
        gtk_window_set_modal(peer->gtkWindow(), FALSE);
        gtk_window_set_transient_for(peer->gtkWindow(), nullptr);
    }

    void appearanceChanged(Appearance appearance) override { showAppearance(appearance); }

private:
    // Not at construction: the backend is made while the application itself is being made.
    void followAppearance() {
        if (myFollowingAppearance) return;
        myFollowingAppearance = true;
        showAppearance(Application::shared().effectiveAppearance());
        watchDesktopColorScheme();
    }

    // The desktop's colour-scheme preference, where its settings schema is installed: a change
    // there may change the effective appearance.
    void watchDesktopColorScheme() {
        constexpr const char* schemaId = "org.gnome.desktop.interface";
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        if (source == nullptr) return;
        glib::GUniquePtr<GSettingsSchema> schema(g_settings_schema_source_lookup(source, schemaId, TRUE));
        if (!schema || !g_settings_schema_has_key(schema.get(), "color-scheme")) return;
        myDesktopSettings.reset(g_settings_new(schemaId));
        g_signal_connect(
            myDesktopSettings.get(), "changed::color-scheme",
            G_CALLBACK(+[](GSettings*, const char*, gpointer) { Application::shared().appearanceMayHaveChanged(); }),
            nullptr);
    }

    bool myFollowingAppearance = false;
    glib::GObjectPtr<GSettings> myDesktopSettings;
};

}  // namespace
}  // namespace gtk

std::unique_ptr<Backend> makeGtkBackend() {
    if (!gtk_init_check()) return nullptr;
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) return nullptr;
    gtk::installStyle(display);
    return std::make_unique<gtk::GtkBackend>();
}

}  // namespace qv::ui
