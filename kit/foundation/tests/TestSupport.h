#pragma once

// Small helpers shared by the kit's tests: a temporary directory that goes away, whole-file
// reads and writes, and a capture of what the process log writes to standard error.

#include <cstdint>
#include <string>
#include <vector>

namespace qvkit::test {

class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return myPath; }
    std::string file(const std::string& name) const { return myPath + "/" + name; }

private:
    std::string myPath;
};

void writeFile(const std::string& path, const std::string& contents);
std::string readFile(const std::string& path);
std::vector<std::uint8_t> bytesOf(const std::string& text);

// Everything written to standard error between construction and text().
class StandardErrorCapture {
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    std::string text();

private:
    TemporaryDirectory myDirectory;
    int mySavedDescriptor = -1;
};

// Sets an environment variable for its lifetime, then puts back what was there.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const char* value);
    ~ScopedEnvironmentVariable();

private:
    const char* myName;
    bool myHadValue;
    std::string myOldValue;
};

// Runs command through /bin/sh; true when it exits with 0.
bool run(const std::string& command);

} // namespace qvkit::test
