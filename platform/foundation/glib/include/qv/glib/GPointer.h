#pragma once

// The one table of GLib deleters. For backend code only (src/ and backend folders): no public
// header of ours may include GLib. The other C libraries have one table each beside it, in the
// same shape: qv/cairo/CairoPointer.h (cairo and Pango) and qv/xml/XMLPointer.h (libxml2).
//
//     qv::glib::GUniquePtr<GError> error;          g_error_free
//     qv::glib::GUniquePtr<gchar> text(g_strdup(...));   g_free
//     qv::glib::GObjectPtr<GFile> file(g_file_new_for_path(...));   g_object_unref

#include <gio/gio.h>
#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace qv::glib {

struct GDeleter {
    void operator()(gchar* pointer) const { g_free(pointer); }
    void operator()(gchar** pointer) const { g_strfreev(pointer); }
    void operator()(GError* pointer) const { g_error_free(pointer); }
    void operator()(GKeyFile* pointer) const { g_key_file_unref(pointer); }
    void operator()(GUri* pointer) const { g_uri_unref(pointer); }
    void operator()(GVariant* pointer) const { g_variant_unref(pointer); }
    void operator()(GBytes* pointer) const { g_bytes_unref(pointer); }
    void operator()(GMainContext* pointer) const { g_main_context_unref(pointer); }
    void operator()(GMainLoop* pointer) const { g_main_loop_unref(pointer); }
    void operator()(GSource* pointer) const { g_source_unref(pointer); }
    void operator()(GSettingsSchema* pointer) const { g_settings_schema_unref(pointer); }
    void operator()(GDateTime* pointer) const { g_date_time_unref(pointer); }
    void operator()(GTimeZone* pointer) const { g_time_zone_unref(pointer); }
    void operator()(GHashTable* pointer) const { g_hash_table_unref(pointer); }
};

template <class T>
using GUniquePtr = std::unique_ptr<T, GDeleter>;

// Any GObject type (GFile, GFileInfo, GSettings, widgets once floating references are sunk).
struct GObjectDeleter {
    void operator()(gpointer object) const {
        if (object != nullptr) g_object_unref(object);
    }
};

template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

}  // namespace qv::glib
