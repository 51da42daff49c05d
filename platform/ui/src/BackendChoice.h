#pragma once

// Choosing the process's backend before its first use (Application::useHeadlessBackend and
// useGtkBackend, the headless driver's install()).

namespace qv::ui {

enum class BackendKind { Gtk, Headless };

// True when kind is now the backend: chosen by this call, or already in use.
bool chooseBackend(BackendKind kind);

}  // namespace qv::ui
