#pragma once

// diskmeter as a child process: started from beside this program's own
// executable, in a process group of its own so that the terminal's Ctrl-C
// reaches only the reader, which cancels through the control file instead.

#include <sys/types.h>

#include <optional>
#include <string>

namespace qv::scanreader {

class ScannerProcess {
public:
    // The diskmeter next to the running executable (/proc/self/exe).
    static std::optional<std::string> locateScanner();

    // Starts it with ROOT OUTPUT CONTROL; its standard output and error go
    // to diagnosticsPath. False when it could not be started.
    bool start(const std::string& program, const std::string& root, const std::string& output,
               const std::string& control, const std::string& diagnosticsPath);
    // True once the child has ended (collected without waiting).
    bool hasExited();
    // Waits for the end.
    void wait();

private:
    pid_t myPid = -1;
    bool myExited = false;
};

}  // namespace qv::scanreader
