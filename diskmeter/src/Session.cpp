#include "Session.h"

#include "ReportStream.h"
#include "Scanner.h"
#include "qv/fs/Application.h"

namespace qv::diskmeter {

int runSession(int argc, const char* const* argv, fs::FileSystem& fileSystem, ControlChannel& control,
               std::FILE* standardOutput, std::FILE* standardError) {
    if (argc < 3 || !fs::NSApplicationLoad()) {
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
    fileSystem.endWalk();
    control.tearDownControlStream();
    if (control.cancelRequested()) {
        output.writeCancel();
    }
    output.close();
    return 0;
}

}  // namespace qv::diskmeter
