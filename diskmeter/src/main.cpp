// diskmeter ROOT OUTPUT [CONTROL]
//
// Measures how much storage each directory below ROOT uses and streams the
// sizes and the progress into OUTPUT; writing "cancel" into CONTROL stops
// the walk. The exit status is always 0.

#include <cstdio>

#include "ControlChannel.h"
#include "Session.h"
#include "StandardDescriptors.h"
#include "WalkFileSystem.h"

int main(int argc, char** argv) {
    // Before anything is opened, so that no file of ours takes the number of a closed one. Without
    // /dev/null the run goes on as it would have.
    (void)qv::diskmeter::openStandardDescriptors();
    qv::diskmeter::ControlChannel control;
    auto fileSystem =
        qv::diskmeter::makeWalkFileSystem(qv::diskmeter::walkThreads(), [&control] { return control.isCancelled(); });
    return qv::diskmeter::runSession(argc, argv, *fileSystem, control, stdout, stderr);
}
