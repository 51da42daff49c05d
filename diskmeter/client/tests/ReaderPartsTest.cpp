/*
 * Checks the reader's parts that need no child process: protocol parsing, display text and the
 * ranking of directories. Each test feeds fixed input and compares the complete result, with scan
 * lines first flattened to strings by describe().
 */
#include <gtest/gtest.h>

#include "DisplayText.h"
#include "LargestDirectories.h"
#include "ScanProtocol.h"

namespace {

using qv::scanreader::ScanLine;

std::string describe(const ScanLine& line) {
    switch (line.kind) {
        case ScanLine::Kind::Start:
            return "start";
        case ScanLine::Kind::Cancel:
            return "cancel";
        case ScanLine::Kind::Progress:
            return "progress " + std::to_string(line.number);
        case ScanLine::Kind::Directory:
            return "dir " + std::to_string(line.number) + " [" + line.path + "]";
    }
    return "";
}

TEST(ScanProtocolReader, SameLinesWhateverPiecesTheBytesArriveIn) {
    // Three lines are to be skipped: "noise" has no "^", "^-x" has no number and "^12" has no tab.
    // The last line lacks its "$\n", so it is neither reported nor skipped.
    const std::string stream =
        "^start$\n^-1$\n^8\t/a/tab\there$\n^16\t/a$\nnoise$\n^-x$\n^12$\n^cancel$\n^4\t/unfinished";
    const std::vector<std::string> expected = {"start", "progress 1", "dir 8 [/a/tab\there]", "dir 16 [/a]", "cancel"};
    // One-byte pieces separate every "$" from its "\n"; pieces of five cut lines at varying
    // places.
    for (std::size_t piece : {stream.size(), std::size_t(1), std::size_t(5)}) {
        std::vector<std::string> seen;
        qv::scanreader::ScanProtocolReader reader([&](const ScanLine& line) { seen.push_back(describe(line)); });
        for (std::size_t at = 0; at < stream.size(); at += piece) reader.feed(stream.substr(at, piece));
        EXPECT_EQ(seen, expected) << "pieces of " << piece;
        EXPECT_EQ(reader.skippedLines(), 3u);
    }
}

TEST(DisplayText, HumanSizes) {
    // 1048575 bytes is 1023.999 KiB, which would print as "1024.0 KiB", so it moves up to "1.0
    // MiB". 1023 is the last count shown in plain bytes.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 B"},           {1023, "1023 B"},        {1024, "1.0 KiB"},   {1536, "1.5 KiB"},
        {1048575, "1.0 MiB"}, {5ull << 30, "5.0 GiB"}, {~0ull, "16.0 EiB"},
    };
    for (auto [bytes, text] : cases) EXPECT_EQ(qv::scanreader::humanSize(bytes), text) << bytes;
    // Just the escape byte becomes "?"; the "[2J" after it is ordinary text and stays.
    EXPECT_EQ(qv::scanreader::printable("a\tb\nc\x1b[2J"), "a?b?c?[2J");
}

TEST(LargestDirectories, KeepsTheLargestInOrder) {
    // With room for three, 5, 9 and 1 fill the heap; 7 then replaces 1, the second 9 replaces 5,
    // and 2 is turned away by 7. The equal nines come out in the order they were added.
    qv::scanreader::LargestDirectories largest(3);
    const std::pair<std::uint64_t, const char*> added[] = {{5, "five"},  {9, "nine"},       {1, "one"},
                                                           {7, "seven"}, {9, "nine again"}, {2, "two"}};
    for (auto [blocks, path] : added) largest.add(blocks, path);
    std::vector<std::string> got;
    for (const auto& entry : largest.largestFirst()) got.push_back(entry.path);
    EXPECT_EQ(got, (std::vector<std::string>{"nine", "nine again", "seven"}));
}

}  // namespace
