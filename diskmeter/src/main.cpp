// diskmeter ROOT OUTPUT [CONTROL]
//
// Measures how much storage each directory below ROOT uses and streams the
// sizes and the progress into OUTPUT; writing "cancel" into CONTROL stops
// the walk. The exit status is always 0.

#include <cstdio>

#include "ControlChannel.h"
#include "Session.h"
#include "qv/fs/LinuxFileSystem.h"

int main(int argc, char** argv) {
    qv::fs::LinuxFileSystem fileSystem;
    qv::diskmeter::ControlChannel control;
    return qv::diskmeter::runSession(argc, argv, fileSystem, control, stdout, stderr);
}
