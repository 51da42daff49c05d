#include "Session.h"

#include "ReportStream.h"
#include "Scanner.h"
#include "filesystem/Application.h"

namespace diskmeter {

int runSession(int argc, const char* const* argv, filesystem::FileSystem& fileSystem, ControlChannel& control,
               std::FILE* standardOutput, std::FILE* standardError) {
    if (argc < 3 || !filesystem::NSApplicationLoad()) {
        return 0;
    }
    ReportStream output;
    Scanner scanner(fileSystem, control, output, standardError);
    scanner.collectSizes("/", standardOutput);
    // Where the data volume can be measured, its used space is the divisor.
    scanner.collectSizes("/System/Volumes/Data", standardOutput);
    if (!control.createControlQueue()) {
        return 0;
    }
    if (argc > 3) {
        control.setupControlStream(argv[3]);
    }
    output.open(argv[2]);  // when it fails, the walk still runs and its lines are lost
    output.writeStart();
    scanner.process(argv[1], true);
    control.tearDownControlStream();
    if (control.cancelRequested()) {
        output.writeCancel();
    }
    output.close();
    return 0;
}

}  // namespace diskmeter
