#include "StorageScan.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <chrono>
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
// A turn reads for no longer than this, so that input and drawing are never kept waiting by a
// backlog of lines (a stalled loop finds tens of thousands of them); the rest is read on the
// next turn, which comes at once while the reader is behind.
constexpr auto ReadSlice = std::chrono::milliseconds(8);
// Small reads, so that the slice's end is looked at often.
constexpr std::size_t ReadChunk = 16 * 1024;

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
    bool behind = false;  // the last turn ended with lines left to read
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
                // Set by the scanner's own line, not by cancel(): a scan that ends before it sees
                // the request is reported as finished.
                cancelled = true;
                break;
        }
    }

    // Reads what is new until the end of what was written (true) or of the slice (false).
    bool readNewBytes() {
        if (!output) output = core::openFile(outputPath, O_RDONLY | O_NOFOLLOW).value_or(core::UniqueFd());
        if (!output) return true;
        const auto end = std::chrono::steady_clock::now() + ReadSlice;
        char buffer[ReadChunk];
        for (ssize_t got; (got = ::read(output.get(), buffer, sizeof buffer)) > 0;) {
            reader.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
            if (std::chrono::steady_clock::now() >= end) return false;
        }
        return true;
    }

    // The next turn: after the usual pause, or as soon as the loop has nothing else to do.
    void schedule(bool soon) {
        const auto turn = +[](gpointer data) -> gboolean { return static_cast<State*>(data)->poll(); };
        source = soon ? g_idle_add(turn, this) : g_timeout_add(PollMilliseconds, turn, this);
    }

    // One turn: reads what is new; after the child's end, what it wrote last, then reports.
    gboolean poll() {
        // Looked at before reading, so that a read to the end sees everything written.
        const bool exited = process.hasExited();
        const bool caughtUp = readNewBytes();
        if (!exited || !caughtUp) {
            if (behind == !caughtUp) return G_SOURCE_CONTINUE;
            behind = !caughtUp;
            schedule(behind);
            return G_SOURCE_REMOVE;
        }
        done = true;
        source = 0;
        control.reset();
        // The owner may let the scan go from inside the callback: nothing here is used after it.
        if (auto finished = std::move(events.finished)) finished(cancelled);
        return G_SOURCE_REMOVE;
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
    scan->myState->schedule(false);
    return scan;
}

StorageScan::StorageScan(std::unique_ptr<State> state) : myState(std::move(state)) {}

bool StorageScan::cancel() {
    // True means only that the word was written, not that the scan has stopped.
    if (myState->done || !myState->control) return false;
    // One write, so diskmeter reads the word in one piece.
    return core::writeAll(myState->control.get(), std::string_view("cancel\n")).has_value();
}

bool StorageScan::isRunning() const { return !myState->done; }

StorageScan::~StorageScan() {
    // The timer goes first, so no event fires from here on and finished is not called. The wait
    // then blocks the main thread until the child ends.
    if (myState->source) g_source_remove(myState->source);
    if (!myState->done) {
        cancel();
        myState->process.wait();
    }
}

}  // namespace qv::app
