// scan-reader [ROOT]
//
// Runs a storage scan the way the application does: starts diskmeter on ROOT
// (default /usr) with an output and a control file in a fresh private
// directory, follows the output while it grows with a live progress bar,
// cancels through the control file on Ctrl-C, and lists the largest
// directories at the end. The private directory is removed on the way out.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "DisplayText.h"
#include "LargestDirectories.h"
#include "PrivateDirectory.h"
#include "ProgressDisplay.h"
#include "ScanProtocol.h"
#include "ScannerProcess.h"
#include "qv/core/FileIO.h"
#include "qv/core/UniqueFd.h"

namespace {

// The handler does nothing but set this flag, which is safe at any moment; the main loop does the
// actual cancelling.
volatile sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }

void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    // SIGTERM takes the same route as Ctrl-C, so main still returns normally and its cleanup runs.
    sigaction(SIGTERM, &action, nullptr);
}

int terminalWidth() {
    winsize size{};
    // The call fails when output is a pipe or a file, and some terminals report zero columns; both
    // fall back to 80.
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

void pause20ms() {
    timespec interval{0, 20 * 1000 * 1000};
    ::nanosleep(&interval, nullptr);  // a signal cuts it short, which is what we want
}

// Feeds what the output file holds beyond what was read already.
void readNewBytes(int fd, qv::scanreader::ScanProtocolReader& reader) {
    char buffer[64 * 1024];
    // The descriptor's own offset remembers how far the file was read, so each call resumes there
    // and stops at the current end of the file.
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        reader.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
}

// Counts the scanner's diagnostic lines that contain the marker text; a file that cannot be read
// gives 0.
int countMountPointsLeftOut(const std::string& diagnosticsPath) {
    int count = 0;
    if (auto text = qv::core::readTextFile(diagnosticsPath)) {
        for (std::string_view rest = *text; !rest.empty();) {
            const std::size_t end = rest.find('\n');
            if (rest.substr(0, end).find(" mount status ") != std::string_view::npos) ++count;
            // Drops the line and its newline. A last line without a newline has been searched as
            // well, and taking all of the rest ends the loop.
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
    }
    return count;
}

struct ScanOutcome {
    bool started = false;
    bool cancelled = false;
    std::uint64_t directories = 0;
};

void printSummary(const std::string& root, const ScanOutcome& outcome,
                  const qv::scanreader::LargestDirectories& largest, int mountPoints) {
    if (outcome.cancelled) {
        std::printf("Scan cancelled: the sizes below are partial.\n");
    }
    // Without a start line there are no figures to show, so the summary ends here, after the
    // cancel notice if there was one.
    if (!outcome.started) {
        std::printf("The scanner wrote nothing.\n");
        return;
    }
    std::printf("%llu directories with data under %s", static_cast<unsigned long long>(outcome.directories),
                qv::scanreader::printable(root).c_str());
    if (mountPoints > 0) std::printf(" (%d mount points left out)", mountPoints);
    std::printf("\n");
    auto top = largest.largestFirst();
    if (top.empty()) return;
    std::printf("Largest directories:\n");
    for (const auto& entry : top) {
        // Sizes arrive in 512-byte blocks: 6144 blocks are 3145728 bytes, shown as 3.0 MiB.
        std::printf("%12s  %s\n", qv::scanreader::humanSize(entry.blocks * 512).c_str(),
                    qv::scanreader::printable(entry.path).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string root = argc > 1 ? argv[1] : "/usr";
    auto scanner = qv::scanreader::ScannerProcess::locateScanner();
    if (!scanner) {
        std::fprintf(stderr, "scan-reader: no diskmeter beside this program\n");
        return 1;
    }
    auto directory = qv::scanreader::PrivateDirectory::create("scan-reader");
    if (!directory) {
        std::fprintf(stderr, "scan-reader: cannot make a private temporary directory\n");
        return 1;
    }
    const std::string output = directory->file("scan");
    const std::string control = directory->file("control");
    const std::string diagnostics = directory->file("diagnostics");
    // Made before the scanner starts, so the path it is given already exists, and kept open so
    // that cancelling later needs just a write.
    auto controlFile = qv::core::openFile(control, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND, 0600);
    if (!controlFile) {
        std::fprintf(stderr, "scan-reader: cannot make the control file\n");
        return 1;
    }
    // Comes before the spawn: a signal that arrives while the scanner is starting is remembered
    // and turns into a cancel on the first turn of the loop.
    catchInterrupts();

    qv::scanreader::ScannerProcess process;
    if (!process.start(*scanner, root, output, control, diagnostics)) {
        std::fprintf(stderr, "scan-reader: cannot start %s\n", scanner->c_str());
        return 1;
    }
    qv::scanreader::ProgressDisplay display(stdout, ::isatty(STDOUT_FILENO), terminalWidth());
    display.message("Scanning " + qv::scanreader::printable(root) +
                    " (progress counts against the volume's used space; Ctrl-C cancels)");

    ScanOutcome outcome;
    qv::scanreader::LargestDirectories largest(10);
    // The callback holds references to outcome, largest and display, which are declared earlier
    // and so outlive the reader.
    qv::scanreader::ScanProtocolReader reader([&](const qv::scanreader::ScanLine& line) {
        switch (line.kind) {
            case qv::scanreader::ScanLine::Kind::Start:
                outcome.started = true;
                break;
            case qv::scanreader::ScanLine::Kind::Progress:
                display.percentage(line.number);
                break;
            case qv::scanreader::ScanLine::Kind::Directory:
                ++outcome.directories;
                largest.add(line.number, line.path);
                display.directoryFinished(line.path);
                break;
            case qv::scanreader::ScanLine::Kind::Cancel:
                outcome.cancelled = true;
                break;
        }
    });

    qv::core::UniqueFd outputFile;
    bool cancelSent = false;
    for (;;) {
        if (interrupted && !cancelSent) {
            // The flag is set only when the write succeeds, so a failed write is tried again on
            // the next turn.
            cancelSent = qv::core::writeAll(controlFile->get(), std::string_view("cancel\n")).has_value();
            display.message("Cancelling ...");
        }
        // Looked at before reading, so that the last read sees everything written.
        const bool exited = process.hasExited();
        // The scanner may not have made its output yet, so a failed open leaves the descriptor
        // empty and is repeated every turn until it works.
        if (!outputFile) outputFile = qv::core::openFile(output, O_RDONLY | O_NOFOLLOW).value_or(qv::core::UniqueFd());
        if (outputFile) readNewBytes(outputFile.get(), reader);
        // A cancel line ends the loop even while the child is still running; wait() below then
        // collects it.
        if (exited || outcome.cancelled) break;
        pause20ms();
    }
    // Must come before the diagnostics are counted, since the child could still be adding to them.
    process.wait();
    display.finish();
    outputFile.reset();
    controlFile->reset();

    printSummary(root, outcome, largest, countMountPointsLeftOut(diagnostics));
    // 130 is 128 plus SIGINT's number 2, the shell's convention. It depends on the scanner's
    // cancel line, not on the signal: an interrupt that comes after the scan has completed still
    // gives 0.
    return outcome.cancelled ? 130 : 0;
}
