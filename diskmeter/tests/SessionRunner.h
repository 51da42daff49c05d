#pragma once

// Runs one session of the program in this process, against a staged file
// system, with its standard output and error captured.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ControlChannel.h"
#include "Session.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"
#include "qv/fs/FileSystem.h"

namespace qv::testsupport {

struct SessionResult {
    std::string output;  // the output file (empty when there is none)
    std::string standardOutput;
    std::string standardError;
};

// Everything written into a temporary stream, which is closed.
inline std::string contentsAndClose(std::FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
}

inline SessionResult runStagedSession(qv::fs::FileSystem& fileSystem, qv::diskmeter::ControlChannel& control,
                                      const std::vector<std::string>& arguments) {
    std::vector<const char*> argv = {"diskmeter"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    qv::diskmeter::runSession(static_cast<int>(argv.size()), argv.data(), fileSystem, control, out, err);
    SessionResult result;
    result.standardOutput = contentsAndClose(out);
    result.standardError = contentsAndClose(err);
    // A session that could not open its output file leaves none behind: no output at all.
    const std::string& outputPath = arguments.at(1);
    if (::access(outputPath.c_str(), F_OK) == 0) result.output = readFile(outputPath);
    return result;
}

}  // namespace qv::testsupport
