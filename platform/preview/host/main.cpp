// preview-host [-o FILE] [--appearance Aqua|DarkAqua] BUNDLE REPORT
// Loads a preview generator bundle the way the preview service does and writes the HTML
// preview of REPORT to FILE or standard output.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GeneratorBundle.h"
#include "GeneratorHost.h"
#include "ReportDiagnosis.h"
#include "qv/core/FileIO.h"
#include "qv/foundation/DesktopSettings.h"
#include "qv/foundation/URL.h"

namespace {

using namespace qv::previewservice;
using qv::foundation::DesktopColorScheme;

// These are the process's exit codes, so scripts may rely on the numbers. NoPreview also covers an
// unusable report path and output that can't be written; BundleError also covers a generator that
// loads but can't be reached.
enum ExitStatus { PreviewWritten = 0, NoPreview = 1, UsageError = 2, BundleError = 3 };

constexpr const char* kUsage = "usage: preview-host [-o FILE] [--appearance Aqua|DarkAqua] BUNDLE REPORT\n";
// Offered when the bundle registers no document type of its own.
constexpr const char* kFallbackContentType = "public.data";

struct Options {
    std::optional<std::filesystem::path> outputPath;
    std::optional<DesktopColorScheme> scheme;
    std::filesystem::path bundlePath;
    std::filesystem::path reportPath;
};

// The match is exact and case-sensitive; an unknown name gives nothing, which parseArguments turns
// into a usage error.
std::optional<DesktopColorScheme> schemeForAppearance(std::string_view appearance) {
    if (appearance == "Aqua") return DesktopColorScheme::PreferLight;
    if (appearance == "DarkAqua") return DesktopColorScheme::PreferDark;
    return std::nullopt;
}

// Options and the two paths may come in any order: "B -o out.html R" leaves B and R as positional
// arguments. When an option is repeated, the last one wins.
std::optional<Options> parseArguments(int argc, char** argv) {
    Options options;
    std::vector<std::string_view> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        const bool hasValue = i + 1 < argc;
        // The next argument is taken as the value even if it starts with a dash. An "-o" at the
        // very end has no value, falls through to the unknown-option branch and is refused.
        if (argument == "-o" && hasValue) {
            options.outputPath = argv[++i];
        } else if (argument == "--appearance" && hasValue) {
            options.scheme = schemeForAppearance(argv[++i]);
            if (!options.scheme) return std::nullopt;
        } else if (argument == "--") {
            // After "--" everything is positional, which is the way to name a file that starts
            // with a dash. This loop uses up i, so the outer one ends too.
            for (++i; i < argc; ++i) positional.emplace_back(argv[i]);
        } else if (argument.starts_with('-') && argument.size() > 1) {
            return std::nullopt;
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2) return std::nullopt;
    options.bundlePath = positional[0];
    options.reportPath = positional[1];
    return options;
}

// Without a path the preview goes to standard output, which is why every message in main goes to
// standard error.
bool writeOutput(const qv::core::Data& html, const std::optional<std::filesystem::path>& path) {
    if (!path) return qv::core::writeAll(STDOUT_FILENO, html).has_value();
    return qv::core::writeFile(path->string(), html).has_value();
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parseArguments(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return UsageError;
    }
    // Set before the bundle is loaded, so that the override is in force by the time any generator
    // code runs.
    if (options->scheme) qv::foundation::setDesktopColorSchemeOverride(options->scheme);

    const auto opened = GeneratorBundle::open(options->bundlePath);
    if (!opened) {
        std::cerr << "preview-host: " << opened.error().text() << "\n";
        return BundleError;
    }
    const GeneratorBundle& bundle = *opened;
    const auto loaded = GeneratorHost::load(bundle);
    if (!loaded) {
        std::cerr << "preview-host: " << loaded.error().text() << "\n";
        return BundleError;
    }

    std::error_code error;
    const auto reportPath = std::filesystem::absolute(options->reportPath, error);
    const auto url = qv::foundation::URL::fileURLWithPath(reportPath.string());
    // A single check covers both a path that couldn't be made absolute and one that doesn't come
    // back out of the URL as a local file.
    if (error || !url.filePath()) {
        std::cerr << "preview-host: " << options->reportPath.string() << ": not a usable file path\n";
        return NoPreview;
    }
    // Kept in a named string because the pointer from c_str() has to stay valid for the whole call
    // below.
    const std::string contentType = bundle.contentTypes.empty() ? kFallbackContentType : bundle.contentTypes.front();
    const auto generated = loaded->generatePreview(url, contentType.c_str());
    if (!generated) {
        std::cerr << "preview-host: " << generated.error().text() << "\n";
        return BundleError;
    }
    const QLPreviewRequest& request = *generated;
    const bool isHTML = request.contentType() && *request.contentType() == kUTTypeHTML;
    // A generator reports no failure of its own, so missing data or a type other than HTML is the
    // only sign; the reason is then worked out from the report file. Past this point data() is
    // known to be present.
    if (!request.data() || !isHTML) {
        std::cerr << "preview-host: no preview: " << explainMissingPreview(options->reportPath) << "\n";
        return NoPreview;
    }
    if (!writeOutput(*request.data(), options->outputPath)) {
        std::cerr << "preview-host: cannot write "
                  << (options->outputPath ? options->outputPath->string() : "standard output") << "\n";
        return NoPreview;
    }
    return PreviewWritten;
}
