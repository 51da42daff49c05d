/*
 * Points the process log at a real file and checks what arrives there. CapturedLog swaps the log's
 * descriptor for one on a temporary file; the tests then log through the va_list, ready-made and
 * typed entry points and match the lines they read back. The descriptor is shared by the whole
 * process, so a CapturedLog has to be made before the first message and outlive the last thread
 * that logs.
 */
#include "qv/foundation/ProcessLog.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "qv/core/UniqueFd.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace qv::foundation {

using core::Value;
namespace {

// Gives logv the started va_list it needs, which a test body can't build without a variadic
// function of its own.
void logThroughVaList(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    logv(format, arguments);
    va_end(arguments);
}

// Sends the log to a file for the life of the object.
class CapturedLog {
public:
    CapturedLog() {
        myPath = myDirectory.write("log.txt", "");
        // The file exists already, so there is no O_CREAT; O_APPEND puts every write at the
        // current end, whichever thread makes it.
        myDescriptor.reset(open(myPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
        myPrevious = setLogFileDescriptor(myDescriptor.get());
    }
    // The body runs before the members are destroyed, so the log has left this descriptor by the
    // time myDescriptor closes it.
    ~CapturedLog() { setLogFileDescriptor(myPrevious); }
    std::vector<std::string> lines() const {
        std::istringstream text(qv::testsupport::readFile(myPath));
        std::vector<std::string> result;
        for (std::string line; std::getline(text, line);) result.push_back(line);
        return result;
    }

private:
    qv::testsupport::TempDirectory myDirectory;
    std::string myPath;
    qv::core::UniqueFd myDescriptor;
    int myPrevious = 2;
};

TEST(ProcessLog, AddsTimeStampAndHeaderAndKeepsTheMessage) {
    CapturedLog captured;
    const Value path("/tmp/x");
    logThroughVaList("Failed to load: %@ %d%%", &path, 7);
    logMessage("already ends\n");
    log("typed %@ %d", &path, 3);
    const auto lines = captured.lines();
    // Three calls give three lines, so the message that brings its own newline must not get a
    // second one.
    ASSERT_EQ(lines.size(), 3u);
    const std::string header = logHeader();
    EXPECT_EQ(header, std::string(program_invocation_short_name) + "[" + std::to_string(getpid()) + ":" +
                          std::to_string(gettid()) + "]");
    const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}[+-]\d{4} (.*)$)");
    const char* messages[] = {"Failed to load: /tmp/x 7%", "already ends", "typed /tmp/x 3"};
    for (std::size_t index = 0; index < lines.size(); ++index) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[index], match, stamp)) << lines[index];
        EXPECT_EQ(match[1].str(), header + " " + messages[index]);
    }
}

TEST(ProcessLog, LinesFromManyThreadsStayWhole) {
    CapturedLog captured;
    constexpr int threads = 8, perThread = 200;
    const std::string padding(300, 'x');
    std::vector<std::thread> workers;
    for (int thread = 0; thread < threads; ++thread) {
        workers.emplace_back([&, thread] {
            for (int line = 0; line < perThread; ++line) log("t%d l%d %s end", thread, line, padding);
        });
    }
    for (auto& worker : workers) worker.join();
    const auto lines = captured.lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * perThread));
    std::set<std::string> seen;
    const std::regex whole(R"(^.*\] (t\d+ l\d+) x{300} end$)");
    for (const auto& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, whole)) << line.substr(0, 120);
        seen.insert(match[1].str());
    }
    // The set drops duplicates, so equal sizes mean that no pair such as "t3 l17" was written
    // twice; with the count of 8 * 200 = 1600 above, none is lost either.
    EXPECT_EQ(seen.size(), lines.size());
}

}  // namespace
}  // namespace qv::foundation
