#pragma once

// Runs a program to its end with its standard output and error captured.

#include <string>
#include <vector>

namespace testsupport {

struct ProgramResult {
    int exitStatus = -1;   // -1 when it did not exit normally
    std::string standardOutput;
    std::string standardError;
};

ProgramResult runProgram(const std::vector<std::string>& arguments);

}  // namespace testsupport
