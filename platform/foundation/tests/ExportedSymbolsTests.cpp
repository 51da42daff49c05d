// What our framework libraries export: their own API, and nothing of the libraries they are
// built on (an application linking them must never bind to a GLib, ICU or JSON symbol through
// them, and two copies of such code must never meet in one process).
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/RunProgram.h"

namespace qv::foundation {
namespace {

std::vector<std::string> exportedSymbols(const std::string& library) {
    const auto listed = qv::testsupport::runProgram({QV_NM, "-DC", "--defined-only", library});
    EXPECT_EQ(listed.exitStatus, 0) << listed.standardError;
    std::vector<std::string> symbols;
    std::istringstream lines(listed.standardOutput);
    for (std::string line; std::getline(lines, line);) {
        // "0000000000012345 T qv::core::Value::description() const"
        if (line.size() > 19) symbols.push_back(line.substr(19));
    }
    return symbols;
}

TEST(ExportedSymbols, FrameworkLibrariesExportTheirOwnAPIAndNothingOfTheirDependencies) {
    const std::regex foreign(R"(\b(g_|_g_|icu_?\d*::|u_|ucal_|udat_|plist_|nlohmann::|xml))");
    struct Case {
        const char* library;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases = {
        {QV_CORE_LIBRARY, {"qv::core::Value::description", "qv::core::readFile(", "qv::core::Bundle::mainBundle()"}},
        {QV_FOUNDATION_LIBRARY,
         {"qv::foundation::URL::URLWithString(", "qv::foundation::MainQueue::async(",
          "qv::foundation::UserDefaults::standardUserDefaults()"}},
    };
#ifdef QV_PREVIEW_SERVICE_LIBRARY
    cases.push_back({QV_PREVIEW_SERVICE_LIBRARY,
                     {"qv::previewservice::QLPreviewRequestSetDataRepresentation(",
                      "qv::previewservice::CFUUIDCreateFromString("}});
#endif
    for (const auto& c : cases) {
        const auto symbols = exportedSymbols(c.library);
        for (const auto& wanted : c.expected) {
            const bool found = std::any_of(symbols.begin(), symbols.end(),
                                           [&](const std::string& symbol) { return symbol.starts_with(wanted); });
            EXPECT_TRUE(found) << c.library << " does not export " << wanted;
        }
        for (const auto& symbol : symbols) {
            // Our namespace, and the standard library's templates the compiler instantiated for it
            // (vague linkage: every library using them exports them, and they merge).
            // AddressSanitizer adds an "__odr_asan." indicator, left mangled, beside each exported global.
            const bool ours = symbol.find("qv::") != std::string::npos ||
                              (symbol.starts_with("__odr_asan.") && symbol.find("_ZN2qv") != std::string::npos);
            const bool standard = symbol.find("std::") != std::string::npos;
            EXPECT_TRUE(ours || standard) << c.library << " exports " << symbol;
            EXPECT_FALSE(std::regex_search(symbol, foreign) && !ours) << c.library << " exports " << symbol;
        }
    }
}

}  // namespace
}  // namespace qv::foundation
