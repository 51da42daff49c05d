#pragma once

// Small helpers shared by the foundation tests.

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace foundation::testing {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/foundation-test-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        myPath = pattern;
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(myPath, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return myPath; }

    // Writes bytes to a file below the directory, making parent directories.
    std::string write(const std::string& relativePath, const std::string& bytes) const {
        const auto file = myPath / relativePath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

private:
    std::filesystem::path myPath;
};

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a program without a shell and returns its exit status (-1 when it
// could not be started or did not exit normally).
inline int runProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace foundation::testing

namespace foundation::testing {

// Sets (or with a null value unsets) an environment variable for the life of
// the object, then puts the old value back.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const char* value) : myName(name) {
        if (const char* old = std::getenv(name)) myOld = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvironmentOverride() { myOld ? setenv(myName.c_str(), myOld->c_str(), 1) : unsetenv(myName.c_str()); }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    std::string myName;
    std::optional<std::string> myOld;
};

// Compiles gettext source text into a .mo file at moPath with msgfmt.
inline bool compileCatalog(const TemporaryDirectory& scratch, const std::string& poText, const std::string& moPath) {
    const std::string poPath = scratch.write("catalog-source.po", poText);
    std::filesystem::create_directories(std::filesystem::path(moPath).parent_path());
    return runProgram({MSGFMT_PATH, "-o", moPath, poPath}) == 0;
}

}  // namespace foundation::testing
