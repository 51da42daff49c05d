// A window with a kit page of bound controls on a native model: a text field, a check box, a
// slider and a list. Type in the page and the model follows (the terminal shows each change);
// the model changes natively every two seconds and the page follows; the page recolours when
// the desktop switches between light and dark; deactivating and activating the window keeps
// the focus and selection.
//
//   qvkit_webview_example [--seconds N] [--dark] [--screenshot FILE.png]
#include <QVKit/QVWebView.h>

#include <qv/foundation/DesktopSettings.h>
#include <qv/foundation/KeyValue.h>
#include <qv/foundation/MainQueue.h>
#include <qv/ui/Application.h>
#include <qv/ui/Window.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using qv::core::Value;

// The native model the page binds to.
class Preferences : public qv::foundation::KeyValueObject {
public:
    // Plain fields, so writing to one directly tells no observer. Changes that the page or the
    // terminal should see go through setValueForKey.
    std::string myName = "Scan of /";
    bool myFollowLinks = false;
    double myDepth = 3;
    qv::core::Array myVolumes = {"System", "Home"};

    const qv::foundation::KeyValueProperties& keyValueProperties() const override {
        using qv::foundation::keyValueProperty;
        // Built once and shared by all instances, which works because each accessor gets its
        // object as an argument. The setters accept a value of any type: name falls back to the
        // value's description, followLinks to false, depth to 0 and volumes to an empty list.
        static const qv::foundation::KeyValueProperties properties = {
            keyValueProperty<Preferences>(
                "name", [](const Preferences& p) { return p.myName; },
                [](Preferences& p, const Value& v) { p.myName = v.string() ? *v.string() : v.description(); }),
            keyValueProperty<Preferences>(
                "followLinks", [](const Preferences& p) { return p.myFollowLinks; },
                [](Preferences& p, const Value& v) { p.myFollowLinks = v.boolean().value_or(false); }),
            keyValueProperty<Preferences>(
                "depth", [](const Preferences& p) { return p.myDepth; },
                [](Preferences& p, const Value& v) { p.myDepth = v.number().value_or(0); }),
            keyValueProperty<Preferences>(
                "volumes", [](const Preferences& p) { return p.myVolumes; },
                [](Preferences& p, const Value& v) { p.myVolumes = v.array() ? *v.array() : qv::core::Array{}; }),
        };
        return properties;
    }
};

// What the page's buttons may ask for.
class Actions : public qv::kit::QVWebViewDelegate {
public:
    explicit Actions(std::shared_ptr<Preferences> preferences) {
        // The key must match the action attribute of the page's button, colon included. The lambda
        // holds its own shared pointer, so the model lives at least as long as this operation.
        myOperations.emplace("addVolume:", [preferences](const Value&) -> std::optional<std::string> {
            // Works on a copy and sets the whole list back by key, so that observers are told of
            // the change. With two volumes present, the new one is called "Volume 3".
            auto volumes = preferences->myVolumes;
            volumes.emplace_back("Volume " + std::to_string(volumes.size() + 1));
            (void)preferences->setValueForKey(Value(volumes), "volumes");
            return "ok";
        });
    }
    const qv::kit::QVWebViewOperations& webViewOperations() const override { return myOperations; }

private:
    qv::kit::QVWebViewOperations myOperations;
};

// Each bound path is an identifier, a dot and a key: "prefs" is registered in main, and the rest
// must be a key listed in keyValueProperties. The slider and the span beside it share prefs.depth,
// so the number shown follows the slider.
const char* const page = R"(<!DOCTYPE html>
<html><head><title>Scan settings</title></head>
<body>
  <h2>Scan settings</h2>
  <fieldset>
    <p><label>Name <input id="name" type="text" bind-value="prefs.name" size="28"></label></p>
    <p><label><input id="follow" type="checkbox" bind-value="prefs.followLinks"> Follow symbolic links</label></p>
    <p><label>Depth <input id="depth" type="range" min="1" max="10" bind-continuousvalue="prefs.depth"></label>
       <span class="secondary" bind-value="prefs.depth"></span></p>
  </fieldset>
  <ul class="list" bind-value="prefs.volumes"></ul>
  <p><button class="default" id="add" action="addVolume:">Add volume</button></p>
</body></html>)";

}  // namespace

int main(int argc, char** argv) {
    int seconds = 0;
    const char* screenshot = nullptr;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but comes last fails this test and ends in the usage
        // message with exit code 2.
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            // Text that is not a number gives 0, which means no time limit.
            seconds = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--dark")) {
            qv::foundation::setDesktopColorSchemeOverride(qv::foundation::DesktopColorScheme::PreferDark);
        } else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) {
            screenshot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--seconds N] [--dark] [--screenshot FILE.png]\n", argv[0]);
            return 2;
        }
    }
    // WebKitGTK refuses its sandbox as root; only then is it turned off.
    if (::geteuid() == 0) ::setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);

    auto& application = qv::ui::Application::shared();
    auto preferences = std::make_shared<Preferences>();
    auto window = qv::ui::Window::make(
        {200, 200, 520, 420},
        qv::ui::WindowStyle::Titled | qv::ui::WindowStyle::Closable | qv::ui::WindowStyle::Resizable, false);
    window->setTitle("Bound controls");
    auto view = qv::kit::QVWebView::make(window->contentView()->bounds());
    view->setAutoresizingMask(qv::ui::Autoresizing::All);
    // Registered before the page is loaded, since the bindery yields no binding for a path whose
    // identifier it does not know.
    view->bindery()->bindObject(preferences, "prefs");
    view->setDelegate(std::make_shared<Actions>(preferences));
    view->setAppearanceHandler([](const std::string& name) { std::printf("appearance: %s\n", name.c_str()); });
    window->contentView()->addSubview(view);
    // Holds the observations until the end of main, so they last as long as the model is being
    // changed.
    auto observers = std::make_shared<std::vector<qv::foundation::KeyValueObservation>>();
    for (const char* key : {"name", "followLinks", "depth", "volumes"}) {
        observers->push_back(preferences->addObserver(key, [key](const qv::foundation::KeyValueChange& change) {
            std::printf("model %s = %s\n", key, change.newValue.description().c_str());
            // Flushed at once, so changes also show promptly when the output goes to a pipe or a
            // file.
            std::fflush(stdout);
        }));
    }
    // The returned function ends the observation and is called once the run is over. Until then
    // the lambda keeps the view alive.
    const auto stopActivation = application.addActivationObserver([view](bool active) {
        if (active) {
            view->activate();
        } else {
            view->deactivate();
        }
    });
    view->load(qv::core::ByteView(reinterpret_cast<const std::uint8_t*>(page), std::strlen(page)));
    window->makeKeyAndOrderFront();

    // The model changes natively every two seconds; the page follows.
    std::atomic<bool> running{true};
    // This thread only keeps time. Everything that touches the model, the window or the
    // application is posted to the main queue.
    std::thread ticker([&] {
        for (int tick = 1; running; ++tick) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            // Checked again after the sleep, so a program that quit meanwhile gets no further work
            // posted.
            if (!running) break;
            // Takes tick by value, because the loop may have moved on when the block runs. The
            // depth set is 1 + tick % 10: 2 at the first tick, 10 at the ninth and 1 at the tenth,
            // so it stays within the slider's range of 1 to 10.
            qv::foundation::MainQueue::async([&, tick] {
                (void)preferences->setValueForKey(Value(static_cast<double>(1 + tick % 10)), "depth");
                // The page has loaded and painted by now.
                if (tick == 1 && screenshot) {
                    // A failed write is only reported; the example keeps running.
                    if (auto written = window->contentView()->snapshot().writePNG(screenshot); !written) {
                        std::fprintf(stderr, "%s\n", written.error().text().c_str());
                    }
                }
            });
            // The limit is rounded up to a whole tick: with 5 seconds, the third tick gives 6 >= 5
            // and quits. It is posted after this tick's model change, so even a limit of 1 second
            // leaves room for the screenshot.
            if (seconds > 0 && tick * 2 >= seconds) qv::foundation::MainQueue::async([&] { application.terminate(); });
        }
    });
    application.run();
    // Must come before the join, or the loop would never end. The join can then take up to two
    // seconds, while the thread finishes its sleep.
    running = false;
    ticker.join();
    stopActivation();
    return 0;
}
