#pragma once

// The one table of cairo and Pango deleters, the drawing counterpart of qv/glib/GPointer.h
// (PangoLayout and the other Pango GObjects go in glib::GObjectPtr). For the code that draws
// with both libraries itself, the toolkit's src/ and the thumbnailer's card; no public header
// of ours may include them.
//
//     qv::cairo::CairoUniquePtr<cairo_surface_t> surface(cairo_image_surface_create(...));   cairo_surface_destroy
//     qv::cairo::CairoUniquePtr<cairo_t> cairo(cairo_create(surface.get()));   cairo_destroy
//     qv::cairo::CairoUniquePtr<PangoFontDescription> font(pango_font_description_new());   pango_font_description_free

#include <cairo.h>
#include <pango/pango.h>

#include <memory>

namespace qv::cairo {

struct CairoDeleter {
    void operator()(cairo_t* pointer) const { cairo_destroy(pointer); }
    void operator()(cairo_surface_t* pointer) const { cairo_surface_destroy(pointer); }
    void operator()(PangoFontDescription* pointer) const { pango_font_description_free(pointer); }
    void operator()(PangoAttrList* pointer) const { pango_attr_list_unref(pointer); }
};

template <class T>
using CairoUniquePtr = std::unique_ptr<T, CairoDeleter>;

}  // namespace qv::cairo
