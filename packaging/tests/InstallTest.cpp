// The installed tree from outside: every deliverable in its GNUInstallDirs folder, versioned
// libraries with no test doubles in them, exactly the declared headers, run paths that stay
// inside the prefix, an application developer's program built against it through
// pkg-config and through the CMake package and run on the installed libraries and resources
// alone, and the installed preview host on a sample report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "InstalledTree.h"
#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace qv::packaging::tests {
namespace {

namespace fs = std::filesystem;
using testsupport::runProgram;

// Splits at any run of whitespace, so the newline that ends a program's output is lost and blank
// text gives an empty list. Quotes and backslashes mean nothing here: a flag holding a space comes
// out as two words.
std::vector<std::string> words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> found;
    for (std::string word; stream >> word;) found.push_back(word);
    return found;
}

// What the consumer prints when it runs on the installed kit: its formatters' fixed results, and
// the colour dictionary of the kit's resource bundle beside the installed library.
std::string expectedConsumerOutput(const InstalledTree& tree) {
    // fs::canonical resolves links and throws when the library folder does not exist. The
    // consumer's output is compared as one whole string, so this path must be spelled exactly as
    // the consumer prints it.
    const auto bundle = fs::canonical(tree.library("")) / "QVKit.bundle/Contents/Resources/QVWebViewColorsMac.plist";
    return "date: 1994-11-06 08:49:37.000 +0000\n"
           "number: 1234567,25\n"
           "colors: " +
           bundle.string() + "\n";
}

// The consumer built as program runs on the installed libraries and resources.
void expectConsumerRuns(const InstalledTree& tree, const std::string& program) {
    const auto ran = runProgram({program});
    EXPECT_EQ(ran.exitStatus, 0) << ran.standardError;
    EXPECT_EQ(ran.standardOutput, expectedConsumerOutput(tree));
}

std::string consumerSource() { return std::string(QV_TEST_SOURCE_DIR) + "/packaging/tests/consumer"; }

// Gathers the paths first and checks them in one non-fatal loop at the end, so a single run lists
// every missing file. is_regular_file follows links, so a libX.so link passes when its chain ends
// in a real file; LibrariesCarryVersionedSonames looks at the links themselves.
TEST(InstalledTreeTest, HoldsEveryDeliverableInItsFolder) {
    const auto& tree = InstalledTree::shared();
    std::vector<std::string> expected = {
        tree.program("diskmeter"),
        tree.program("preview-host"),
        tree.previewBundle() + "/Contents/Info.plist",
        tree.previewBundle() + "/Contents/Resources/html.xsl",
        tree.previewBundle() + "/Contents/Linux/Varnick4QL.so",
        tree.library("QVKit.bundle/Contents/Info.plist"),
        tree.library("QVKit.bundle/Contents/Resources/QVWebView.js"),
        tree.library("QVKit.bundle/Contents/Resources/MacUIStyles.css"),
        tree.prefix() + "/include/qv/core/Value.h",
        tree.prefix() + "/include/qv/previewservice/PreviewRequest.h",
        tree.prefix() + "/include/QVKit/QVLog.h",
        tree.prefix() + "/include/QVKit/QVWebView.h",
        tree.data("mime/packages/qv-diagnostics.xml"),
        tree.data("icons/hicolor/scalable/apps/qv-diagnostics.svg"),
    };
    for (const char* library : {"QVCore", "QVFoundation", "QVUI", "QVWeb", "QVKit", "QVPreviewService"}) {
        expected.push_back(tree.library("lib" + std::string(library) + ".so"));
    }
    for (const char* package : {"QVPlatform", "QVKit"}) {
        expected.push_back(tree.library("cmake/" + std::string(package) + "/" + package + "Config.cmake"));
    }
    for (const char* name : {"qvcore", "qvfoundation", "qvui", "qvweb", "qvkit"}) {
        expected.push_back(tree.library("pkgconfig/" + std::string(name) + ".pc"));
    }
    if (QV_TEST_WITH_HELP) {
        expected.push_back(tree.library("libQVHelp.so"));
        expected.push_back(tree.library("QVHelp.bundle/Contents/Info.plist"));
        expected.push_back(tree.library("cmake/QVHelp/QVHelpConfig.cmake"));
        expected.push_back(tree.library("pkgconfig/qvhelp.pc"));
    }
    if (QV_TEST_WITH_APPLICATION) {
        expected.push_back(tree.program("qv-diagnostics"));
        expected.push_back(tree.data("applications/org.qvsystem.Diagnostics.desktop"));
        expected.push_back(tree.data("metainfo/org.qvsystem.Diagnostics.metainfo.xml"));
    }
    if (QV_TEST_WITH_THUMBNAILER) {
        expected.push_back(tree.program("qv-report-thumbnailer"));
        expected.push_back(tree.data("thumbnailers/qv-diagnostics.thumbnailer"));
    }
    for (const auto& path : expected) EXPECT_TRUE(fs::is_regular_file(path)) << path;
}

// Serves the SONAME and symbol tests. HoldsEveryDeliverableInItsFolder spells out its own list, so
// a new library has to be added in both places.
std::vector<std::string> installedLibraries() {
    std::vector<std::string> names = {"QVCore", "QVFoundation", "QVUI", "QVWeb", "QVKit", "QVPreviewService"};
    if (QV_TEST_WITH_HELP) names.push_back("QVHelp");
    return names;
}

// The value of a dynamic-section entry such as (SONAME) in readelf -d output: "[value]".
std::vector<std::string> dynamicEntries(const std::string& readelf, std::string_view tag) {
    std::vector<std::string> values;
    std::istringstream lines(readelf);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("(" + std::string(tag) + ")") == std::string::npos) continue;
        const auto open = line.find('[');
        const auto close = line.rfind(']');
        // Takes what lies between the first '[' and the last ']': with them at positions 40 and
        // 55, 55 - 40 - 1 = 14 characters starting at 41. A line without an opening bracket gives
        // nothing, and a tag that repeats, as NEEDED does, gives one value per line in the order
        // printed.
        if (open != std::string::npos && close > open) values.push_back(line.substr(open + 1, close - open - 1));
    }
    return values;
}

// libX.so -> libX.so.MAJOR -> libX.so.VERSION, the SONAME the major one; the programs load the
// libraries by their SONAMEs.
TEST(InstalledTreeTest, LibrariesCarryVersionedSonames) {
    const auto& tree = InstalledTree::shared();
    for (const auto& name : installedLibraries()) {
        const auto base = "lib" + name + ".so";
        // Adjacent literals are joined before the + is applied, so the macro must be a string
        // literal; were it "3", libQVCore.so would give libQVCore.so.3.
        const auto soname = base + "." QV_TEST_SOVERSION;
        SCOPED_TRACE(base);
        // read_symlink throws on a path that is no link, so the fatal check has to come first; the
        // second link gets the same pair.
        ASSERT_TRUE(fs::is_symlink(tree.library(base)));
        // The stored target is compared as text, so it must be the bare file name; an absolute
        // target would fail even if it reached the right file.
        EXPECT_EQ(fs::read_symlink(tree.library(base)).string(), soname);
        ASSERT_TRUE(fs::is_symlink(tree.library(soname)));
        EXPECT_EQ(fs::read_symlink(tree.library(soname)).string(), base + "." QV_TEST_VERSION);
        // symlink_status does not follow links, so the chain has to end here in a real file, not
        // in a third link.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tree.library(base + "." QV_TEST_VERSION))));
        const auto dynamic = runProgram({QV_TEST_READELF, "-d", tree.library(soname)});
        ASSERT_EQ(dynamic.exitStatus, 0) << dynamic.standardError;
        EXPECT_EQ(dynamicEntries(dynamic.standardOutput, "SONAME"), std::vector<std::string>{soname});
    }
    const auto diskmeter = runProgram({QV_TEST_READELF, "-d", tree.program("diskmeter")});
    ASSERT_EQ(diskmeter.exitStatus, 0) << diskmeter.standardError;
    // The program must ask for the library by its versioned SONAME; a NEEDED entry of plain
    // libQVCore.so would not satisfy the search.
    const auto needed = dynamicEntries(diskmeter.standardOutput, "NEEDED");
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libQVCore.so." QV_TEST_SOVERSION), needed.end());
}

// The scripted web engines and the headless driver are test libraries of their own: no shared
// object in the prefix defines one of their symbols.
TEST(InstalledTreeTest, ShippedObjectsHoldNoTestDoubles) {
    const auto& tree = InstalledTree::shared();
    std::vector<std::string> objects;
    for (const auto& name : installedLibraries()) objects.push_back(tree.library("lib" + name + ".so"));
    objects.push_back(tree.previewBundle() + "/Contents/Linux/Varnick4QL.so");
    for (const auto& object : objects) {
        // -D reads the dynamic symbol table, which remains in a stripped library, --defined-only
        // leaves out symbols merely imported, and -C demangles, so class names can be searched as
        // written.
        const auto symbols = runProgram({QV_TEST_NM, "-D", "-C", "--defined-only", object});
        ASSERT_EQ(symbols.exitStatus, 0) << symbols.standardError;
        EXPECT_NE(symbols.standardOutput.find(" T "), std::string::npos) << object;  // nm read the table
        std::istringstream lines(symbols.standardOutput);
        for (std::string line; std::getline(lines, line);) {
            // The match is anywhere in the demangled line, so a function that only takes a
            // parameter of such a type fails too.
            for (const char* marker : {"Scripted", "HeadlessDriver"}) {
                EXPECT_EQ(line.find(marker), std::string::npos) << object << ": " << line;
            }
        }
    }
}

// The include folder holds exactly the headers the libraries declare (their HEADERS file sets).
TEST(InstalledTreeTest, IncludeFolderHoldsTheDeclaredHeaders) {
    const auto& tree = InstalledTree::shared();
    const auto include = fs::path(tree.prefix()) / "include";
    std::vector<std::string> installed;
    for (const auto& entry : fs::recursive_directory_iterator(include)) {
        if (!entry.is_directory()) installed.push_back(fs::relative(entry.path(), include).string());
    }
    // Directory order is unspecified, and set_difference needs both ranges sorted by the same
    // ordering. The declared list is used in the order it is read, so its file has to be sorted by
    // bytes already.
    std::sort(installed.begin(), installed.end());
    std::vector<std::string> declared;
    std::istringstream lines(testsupport::readFile(std::string(QV_TEST_BUILD_DIR) + "/packaging/declared-headers.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) declared.push_back(line);
    }
    ASSERT_FALSE(declared.empty());
    std::vector<std::string> undeclared;
    std::vector<std::string> missing;
    // Two one-way differences tell the kinds of mismatch apart: with a.h and b.h installed and b.h
    // and c.h declared, a.h is undeclared and c.h is missing.
    std::set_difference(installed.begin(), installed.end(), declared.begin(), declared.end(),
                        std::back_inserter(undeclared));
    std::set_difference(declared.begin(), declared.end(), installed.begin(), installed.end(),
                        std::back_inserter(missing));
    for (const auto& header : undeclared) ADD_FAILURE() << "installed but declared by no library: " << header;
    for (const auto& header : missing) ADD_FAILURE() << "declared but not installed: " << header;
}

// Every installed program and shared object finds ours through $ORIGIN, never the build tree.
TEST(InstalledTreeTest, RunPathsStayInsideThePrefix) {
    const auto& tree = InstalledTree::shared();
    int objects = 0;
    for (const auto& entry : fs::recursive_directory_iterator(tree.prefix())) {
        // is_regular_file follows links, so links are skipped separately; otherwise each library
        // would be read and counted three times, once per name in its chain.
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        const auto head = testsupport::readFile(entry.path().string()).substr(0, 4);
        // The literal is split because E is a hexadecimal digit: written as one, the \x escape
        // would take it in. Files shorter than four bytes compare unequal and are skipped like
        // other non-ELF files.
        if (head != "\x7f"
                    "ELF")
            continue;
        ++objects;
        const auto dynamic = runProgram({QV_TEST_READELF, "-d", entry.path().string()});
        ASSERT_EQ(dynamic.exitStatus, 0) << dynamic.standardError;
        EXPECT_NE(dynamic.standardOutput.find("(RUNPATH)"), std::string::npos) << entry.path();
        EXPECT_NE(dynamic.standardOutput.find("$ORIGIN"), std::string::npos) << entry.path();
        // This search covers the whole dynamic section, so the build folder in any entry fails,
        // not only in the run path.
        EXPECT_EQ(dynamic.standardOutput.find(QV_TEST_BUILD_DIR), std::string::npos) << entry.path();
    }
    // Guards against a walk that found nothing: two programs, six libraries and the plug-in make
    // nine in the smallest build, and optional parts only raise the number.
    EXPECT_GE(objects, 9);  // the programs, the libraries and the plug-in
}

TEST(InstalledTreeTest, ConsumerBuildsWithPkgConfig) {
    const auto& tree = InstalledTree::shared();
    testsupport::TempDirectory work;
    const std::vector<std::string> environment = {"PKG_CONFIG_PATH=" + tree.library("pkgconfig")};
    const auto flags = runProgram({QV_TEST_PKG_CONFIG, "--cflags", "--libs", "qvkit"}, environment);
    ASSERT_EQ(flags.exitStatus, 0) << flags.standardError;
    const auto libdir = runProgram({QV_TEST_PKG_CONFIG, "--variable=libdir", "qvkit"}, environment);
    ASSERT_EQ(libdir.exitStatus, 0) << libdir.standardError;
    EXPECT_EQ(fs::canonical(words(libdir.standardOutput).at(0)), fs::canonical(tree.library("")));
    if (QV_TEST_WITH_HELP) {
        EXPECT_EQ(runProgram({QV_TEST_PKG_CONFIG, "--exists", "qvhelp"}, environment).exitStatus, 0);
    }

    std::vector<std::string> compile = {QV_TEST_CXX, "-std=c++23", consumerSource() + "/consumer.cpp", "-o",
                                        work / "consumer"};
    // The flags follow the source file because a linker takes libraries from left to right and may
    // drop one that nothing before it needs.
    for (const auto& flag : words(flags.standardOutput)) compile.push_back(flag);
    // -L helps only at link time; without this run path the loader would not find libraries in a
    // prefix outside its default folders.
    compile.push_back("-Wl,-rpath," + words(libdir.standardOutput).at(0));
    const auto built = runProgram(compile);
    ASSERT_EQ(built.exitStatus, 0) << built.standardError;

    expectConsumerRuns(tree, work / "consumer");
}

TEST(InstalledTreeTest, ConsumerBuildsWithTheCMakePackage) {
    const auto& tree = InstalledTree::shared();
    testsupport::TempDirectory work;
    // The build folder is temporary, so the source tree stays untouched. find_package is pointed
    // at the prefix, and the package registry is turned off so that a build tree registered in the
    // user's home cannot answer instead of the installed package.
    const auto configured = runProgram({QV_TEST_CMAKE, "-S", consumerSource(), "-B", work / "build", "-G",
                                        QV_TEST_GENERATOR, "-DCMAKE_CXX_COMPILER=" QV_TEST_CXX,
                                        "-DCMAKE_PREFIX_PATH=" + tree.prefix(), "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF",
                                        std::string("-DQV_CONSUMER_WITH_HELP=") + (QV_TEST_WITH_HELP ? "ON" : "OFF")});
    ASSERT_EQ(configured.exitStatus, 0) << configured.standardOutput << configured.standardError;
    const auto built = runProgram({QV_TEST_CMAKE, "--build", work / "build"});
    ASSERT_EQ(built.exitStatus, 0) << built.standardOutput << built.standardError;

    expectConsumerRuns(tree, work / "build/consumer");
}

TEST(InstalledTreeTest, PreviewHostWritesTheSamplePreview) {
    const auto& tree = InstalledTree::shared();
    testsupport::TempDirectory work;
    const auto output = work / "laptop.html";
    const auto ran =
        runProgram({tree.program("preview-host"), "-o", output, tree.previewBundle(), sampleReport("laptop.xml.gz")});
    ASSERT_EQ(ran.exitStatus, 0) << ran.standardError;
    const auto html = testsupport::readFile(output);
    // A page of bare markup would pass the first search, so the second asks for a sentence of the
    // preview itself.
    EXPECT_NE(html.find("<html"), std::string::npos);
    EXPECT_NE(html.find("Laptop check before travelling"), std::string::npos);
}

}  // namespace
}  // namespace qv::packaging::tests
