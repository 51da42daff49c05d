#pragma once

// One running application per session. The first start registers the application id on the
// session bus (a GtkApplication, which also answers the desktop's D-Bus activation); a later
// start finds it there, hands it its arguments (the reports to open, or none: raise the window)
// and ends. Without a session bus every start runs on its own. Main thread only; the running
// instance hears later starts while its main loop runs.

#include <functional>
#include <string>
#include <vector>

typedef struct _GtkApplication GtkApplication;

namespace qv::app {

class DiagnosticsWindow;

class SingleInstance {
public:
    // The launcher's, the AppStream entry's and the bus name of the application.
    static constexpr const char* kApplicationId = "org.qvsystem.Diagnostics";

    explicit SingleInstance(const std::string& applicationId = kApplicationId);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another process is the running instance (then forward() and end).
    bool isRemote() const { return myRemote; }

    // From a later start: asks the running instance to open these files (paths as given on the
    // command line, resolved against this process's working directory), or with none to come
    // to the front. False when the request could not be sent.
    bool forward(const std::vector<std::string>& files);

    // In the running instance: what a later start asks for. Files arrive as absolute paths.
    void onActivate(std::function<void()> handler) { myActivate = std::move(handler); }
    void onOpen(std::function<void(const std::vector<std::string>&)> handler) { myOpen = std::move(handler); }

private:
    static void activated(void* application, void* self);
    static void opened(void* application, void* files, int count, const char* hint, void* self);

    GtkApplication* myApplication = nullptr;
    bool myRemote = false;
    std::function<void()> myActivate;
    std::function<void(const std::vector<std::string>&)> myOpen;
};

// The running application's answers to later starts: a report opens on the Reports page as
// when given at start, and either way the window comes to the front.
void serveLaterStarts(SingleInstance& instance, DiagnosticsWindow& window);

}  // namespace qv::app
