#include "StorageScan.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <optional>

#include "PrivateDirectory.h"
#include "ScanProtocol.h"
#include "ScannerProcess.h"
#include "qv/core/FileIO.h"
#include "qv/core/UniqueFd.h"
#include "Localized.h"

namespace qv::app {
namespace {

constexpr const char* ErrorDomain = "qv.app.StorageScan";
// Often enough that progress looks live, rarely enough to cost nothing.
constexpr guint PollMilliseconds = 40;

}  // namespace

struct StorageScan::State {
    Events events;
    scanreader::PrivateDirectory directory;
    std::string outputPath;
    core::UniqueFd control;
    core::UniqueFd output;
    scanreader::ScannerProcess process;
    scanreader::ScanProtocolReader reader;
    bool cancelled = false;
    bool done = false;
    guint source = 0;

    explicit State(scanreader::PrivateDirectory privateDirectory, Events scanEvents)
        : events(std::move(scanEvents)), directory(std::move(privateDirectory)),
          reader([this](const scanreader::ScanLine& line) { take(line); }) {}

    void take(const scanreader::ScanLine& line) {
        switch (line.kind) {
            case scanreader::ScanLine::Kind::Start:
                break;
            case scanreader::ScanLine::Kind::Progress:
                if (events.progress) events.progress(line.number);
                break;
            case scanreader::ScanLine::Kind::Directory:
                if (events.directory) events.directory(line.number, line.path);
                break;
            case scanreader::ScanLine::Kind::Cancel:
                cancelled = true;
                break;
        }
    }

    void readNewBytes() {
        if (!output) output = core::openFile(outputPath, O_RDONLY | O_NOFOLLOW).value_or(core::UniqueFd());
        if (!output) return;
        char buffer[64 * 1024];
        for (ssize_t got; (got = ::read(output.get(), buffer, sizeof buffer)) > 0;) {
            reader.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
        }
    }

    // One turn: reads what is new; after the child's end, what it wrote last, then reports.
    bool poll() {
        // Looked at before reading, so that the last read sees everything written.
        const bool exited = process.hasExited();
        readNewBytes();
        if (!exited) return true;
        done = true;
        source = 0;
        control.reset();
        // The owner may let the scan go from inside the callback: nothing here is used after it.
        if (auto finished = std::move(events.finished)) finished(cancelled);
        return false;
    }
};

std::optional<std::string> StorageScan::locateScanner() { return scanreader::ScannerProcess::locateScanner(); }

core::Result<std::unique_ptr<StorageScan>> StorageScan::start(const std::string& scanner, const std::string& root,
                                                              Events events) {
    auto directory = scanreader::PrivateDirectory::create("qv-diagnostics-scan");
    if (!directory) return core::failure(core::posixError(errno, localized("make a private directory for the scan")));
    auto state = std::make_unique<State>(std::move(*directory), std::move(events));
    state->outputPath = state->directory.file("scan");
    const std::string controlPath = state->directory.file("control");
    const std::string diagnostics = state->directory.file("diagnostics");
    auto control = core::openFile(controlPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0600);
    if (!control) return core::failure(control.error());
    state->control = std::move(*control);
    if (!state->process.start(scanner, root, state->outputPath, controlPath, diagnostics)) {
        return core::failure(ErrorDomain, 1, localizedFormat("The storage scanner %@ could not be started.", scanner));
    }
    std::unique_ptr<StorageScan> scan(new StorageScan(std::move(state)));
    scan->myState->source = g_timeout_add(
        PollMilliseconds, +[](gpointer data) -> gboolean { return static_cast<State*>(data)->poll(); },
        scan->myState.get());
    return scan;
}

StorageScan::StorageScan(std::unique_ptr<State> state) : myState(std::move(state)) {}

bool StorageScan::cancel() {
    if (myState->done || !myState->control) return false;
    // One write, so diskmeter reads the word in one piece.
    return core::writeAll(myState->control.get(), std::string_view("cancel\n")).has_value();
}

bool StorageScan::isRunning() const { return !myState->done; }

StorageScan::~StorageScan() {
    if (myState->source) g_source_remove(myState->source);
    if (!myState->done) {
        cancel();
        myState->process.wait();
    }
}

}  // namespace qv::app
