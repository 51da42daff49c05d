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

namespace {

volatile sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }

void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int terminalWidth() {
    winsize size{};
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

void pause20ms() {
    timespec interval{0, 20 * 1000 * 1000};
    ::nanosleep(&interval, nullptr);  // a signal cuts it short, which is what we want
}

// Feeds what the output file holds beyond what was read already.
void readNewBytes(int fd, scanreader::ScanProtocolReader& reader) {
    char buffer[64 * 1024];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        reader.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
}

int countMountPointsLeftOut(const std::string& diagnosticsPath) {
    int count = 0;
    if (std::FILE* in = std::fopen(diagnosticsPath.c_str(), "r")) {
        char line[8192];
        while (std::fgets(line, sizeof line, in)) {
            if (std::string(line).find(" mount status ") != std::string::npos) ++count;
        }
        std::fclose(in);
    }
    return count;
}

struct ScanOutcome {
    bool started = false;
    bool cancelled = false;
    std::uint64_t directories = 0;
};

void printSummary(const std::string& root, const ScanOutcome& outcome, const scanreader::LargestDirectories& largest,
                  int mountPoints) {
    if (outcome.cancelled) {
        std::printf("Scan cancelled: the sizes below are partial.\n");
    }
    if (!outcome.started) {
        std::printf("The scanner wrote nothing.\n");
        return;
    }
    std::printf("%llu directories with data under %s", static_cast<unsigned long long>(outcome.directories),
                scanreader::printable(root).c_str());
    if (mountPoints > 0) std::printf(" (%d mount points left out)", mountPoints);
    std::printf("\n");
    auto top = largest.largestFirst();
    if (top.empty()) return;
    std::printf("Largest directories:\n");
    for (const auto& entry : top) {
        std::printf("%12s  %s\n", scanreader::humanSize(entry.blocks * 512).c_str(),
                    scanreader::printable(entry.path).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string root = argc > 1 ? argv[1] : "/usr";
    auto scanner = scanreader::ScannerProcess::locateScanner();
    if (!scanner) {
        std::fprintf(stderr, "scan-reader: no diskmeter beside this program\n");
        return 1;
    }
    auto directory = scanreader::PrivateDirectory::create("scan-reader");
    if (!directory) {
        std::fprintf(stderr, "scan-reader: cannot make a private temporary directory\n");
        return 1;
    }
    const std::string output = directory->file("scan");
    const std::string control = directory->file("control");
    const std::string diagnostics = directory->file("diagnostics");
    const int controlFD =
        ::open(control.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0600);
    if (controlFD < 0) {
        std::fprintf(stderr, "scan-reader: cannot make the control file\n");
        return 1;
    }
    catchInterrupts();

    scanreader::ScannerProcess process;
    if (!process.start(*scanner, root, output, control, diagnostics)) {
        std::fprintf(stderr, "scan-reader: cannot start %s\n", scanner->c_str());
        ::close(controlFD);
        return 1;
    }
    scanreader::ProgressDisplay display(stdout, ::isatty(STDOUT_FILENO), terminalWidth());
    display.message("Scanning " + scanreader::printable(root) +
                    " (progress counts against the volume's used space; Ctrl-C cancels)");

    ScanOutcome outcome;
    scanreader::LargestDirectories largest(10);
    scanreader::ScanProtocolReader reader([&](const scanreader::ScanLine& line) {
        switch (line.kind) {
            case scanreader::ScanLine::Kind::start:
                outcome.started = true;
                break;
            case scanreader::ScanLine::Kind::progress:
                display.percentage(line.number);
                break;
            case scanreader::ScanLine::Kind::directory:
                ++outcome.directories;
                largest.add(line.number, line.path);
                display.directoryFinished(line.path);
                break;
            case scanreader::ScanLine::Kind::cancel:
                outcome.cancelled = true;
                break;
        }
    });

    int outputFD = -1;
    bool cancelSent = false;
    for (;;) {
        if (interrupted && !cancelSent) {
            cancelSent = ::write(controlFD, "cancel\n", 7) == 7;
            display.message("Cancelling ...");
        }
        // Looked at before reading, so that the last read sees everything written.
        const bool exited = process.hasExited();
        if (outputFD < 0) outputFD = ::open(output.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (outputFD >= 0) readNewBytes(outputFD, reader);
        if (exited || outcome.cancelled) break;
        pause20ms();
    }
    process.wait();
    display.finish();
    if (outputFD >= 0) ::close(outputFD);
    ::close(controlFD);

    printSummary(root, outcome, largest, countMountPointsLeftOut(diagnostics));
    return outcome.cancelled ? 130 : 0;
}
