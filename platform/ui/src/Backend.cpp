/*
 * Holds the process's one backend and settles which it is: the first of chooseBackend() and
 * currentBackend() to succeed makes it, and it is never replaced afterwards. A failed request for
 * GTK leaves none chosen, so a later call can still pick headless.
 */
#include "Backend.h"

#include <cstdlib>
#include <string_view>

#include "BackendChoice.h"
#include "qv/foundation/ProcessLog.h"

namespace qv::ui {
namespace {

std::unique_ptr<Backend>& chosen() {
    // Made once and kept for the process: peers of windows that outlive main() still call it.
    static auto* backend = new std::unique_ptr<Backend>;
    return *backend;
}

std::unique_ptr<Backend> tryGtk() {
    // A weak function that was not linked in has a null address.
    if (makeGtkBackend == nullptr) return nullptr;
    return makeGtkBackend();
}

}  // namespace

bool chooseBackend(BackendKind kind) {
    auto& backend = chosen();
    const char* wanted = kind == BackendKind::Gtk ? "gtk" : "headless";
    if (backend) return std::string_view(backend->name()) == wanted;
    backend = kind == BackendKind::Gtk ? tryGtk() : makeHeadlessBackend();
    return backend != nullptr;
}

Backend& currentBackend() {
    auto& backend = chosen();
    if (backend) return *backend;
    const char* setting = std::getenv("QV_UI_BACKEND");
    std::string_view wanted = setting != nullptr ? setting : "";
    if (wanted != "headless") {
        // GTK is tried for an unset or unknown setting too; only "gtk" logs when it fails.
        backend = tryGtk();
        if (!backend && wanted == "gtk") foundation::log("QV_UI_BACKEND=gtk, but GTK cannot start; using headless");
    }
    if (!backend) backend = makeHeadlessBackend();
    return *backend;
}

}  // namespace qv::ui
