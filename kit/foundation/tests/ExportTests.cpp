// libQVKit.so exports the kit and nothing of the libraries behind it: ICU, GLib and libplist
// stay inside the frameworks that wrap them.
#include "testsupport/RunProgram.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The library's defined dynamic symbols, demangled, one a line ("address type name").
std::vector<std::string> exportedSymbols() {
    const auto listing = qv::testsupport::runProgram({QVKIT_NM, "-DC", "--defined-only", QVKIT_LIBRARY});
    EXPECT_EQ(listing.exitStatus, 0) << listing.standardError;
    std::vector<std::string> symbols;
    std::istringstream lines(listing.standardOutput);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) symbols.push_back(line);
    return symbols;
}

}  // namespace

TEST(KitExports, NoSymbolOfICUGLibOrLibplist) {
    const auto symbols = exportedSymbols();
    // The listing works: the kit's own functions are in it.
    bool foundKit = false;
    for (const auto& symbol : symbols)
        if (symbol.find("qv::kit::mimeTypeForPath(") != std::string::npos) foundKit = true;
    EXPECT_TRUE(foundKit) << symbols.size() << " symbols";

    // ICU's C++ namespace (icu_72::) and its versioned C functions (u_strlen_72, ucal_open_72),
    // GLib and GIO (g_*, glib_*, GObject types), libplist (plist_*).
    const std::regex foreign(
        R"(\bicu(_[0-9]+)?::|\b(u|ucal|udat|unum|uloc|ucol|ubrk|utrans|unorm2?|ures)_[A-Za-z0-9]+_[0-9]+\b)"
        R"(|\b(g|glib|gio|gobject)_[a-z_]+\b|\bplist_[a-z_]+\b|\b_?G(Object|Error|File)\b)");
    for (const auto& symbol : symbols) EXPECT_FALSE(std::regex_search(symbol, foreign)) << symbol;
}
