/*
 * Helpers that create files or change the state of the whole process. The classes undo their work
 * in their destructors, so a test cleans up even when it returns early. Captures and environment
 * changes act on the whole process, so overlapping ones must end in the reverse order of their
 * start.
 */
#include "TestSupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace qvkit::test {

TemporaryDirectory::TemporaryDirectory()
{
    // An empty TMPDIR is treated like an unset one; otherwise the directory would land in the
    // root.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qvkit-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    myPath = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
    // With an error code, a failed removal is reported there instead of thrown out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(myPath, ignored);
}

void writeFile(const std::string& path, const std::string& contents)
{
    // The temporary stream closes at the end of the statement, so the contents are written out
    // before the function returns.
    std::ofstream(path, std::ios::binary) << contents;
}

std::string readFile(const std::string& path)
{
    std::ostringstream contents;
    // A file that is empty or can't be opened adds nothing, and the result is an empty string.
    contents << std::ifstream(path, std::ios::binary).rdbuf();
    return contents.str();
}

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

StandardErrorCapture::StandardErrorCapture()
{
    // Empties the buffer into the old target, so earlier output stays out of the capture.
    std::fflush(stderr);
    mySavedDescriptor = ::dup(STDERR_FILENO);
    const int file = ::open(myDirectory.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
}

StandardErrorCapture::~StandardErrorCapture()
{
    text();
}

std::string StandardErrorCapture::text()
{
    // A descriptor of 0 or more means the capture is running. Later calls skip the restore and
    // just read the file again.
    if (mySavedDescriptor >= 0) {
        std::fflush(stderr);
        ::dup2(mySavedDescriptor, STDERR_FILENO);
        ::close(mySavedDescriptor);
        mySavedDescriptor = -1;
    }
    return readFile(myDirectory.file("stderr"));
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const char* value) : myName(name)
{
    const char* old = std::getenv(name);
    // Tells an unset variable from an empty one, which the stored string alone can't do. The old
    // text is copied because setenv may invalidate the pointer.
    myHadValue = old != nullptr;
    myOldValue = old ? old : "";
    ::setenv(name, value, 1);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (myHadValue)
        ::setenv(myName, myOldValue.c_str(), 1);
    else
        ::unsetenv(myName);
}

bool run(const std::string& command)
{
    const int status = std::system(command.c_str());
    // A command ended by a signal has no exit status, so WIFEXITED must be checked before the
    // status is read.
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace qvkit::test
