/*
 * Turns a report file into the HTML of its preview by running the Varnick4QL generator inside this
 * process. reportPreviewHTML() gets the bundle and its host from generator(), asks the host for a
 * preview of the file's URL and hands the bytes back as text. A failed load, a failed generation
 * and an answer that is not HTML each come back as an error for the caller to show.
 */
#include "ReportPreview.h"

#include <filesystem>
#include <optional>

#include "GeneratorBundle.h"
#include "GeneratorHost.h"
#include "ReportDiagnosis.h"
#include "qv/core/Bundle.h"
#include "qv/foundation/URL.h"
#include "Localized.h"

namespace qv::app {
namespace {

using previewservice::GeneratorBundle;
using previewservice::GeneratorHost;

constexpr const char* ErrorDomain = "qv.app.ReportPreview";

struct LoadedGenerator {
    GeneratorBundle bundle;
    GeneratorHost host;
};

// Loaded on first use and kept: the generator's library stays mapped for the process.
const core::Result<LoadedGenerator>& generator() {
    // A failed load is kept as well: later calls get the same error, and nothing is tried again
    // while the process runs.
    static const core::Result<LoadedGenerator> loaded = []() -> core::Result<LoadedGenerator> {
        const auto main = core::Bundle::mainBundle();
        // Without a main bundle the parent of "." is an empty path, so the plug-in is looked for
        // in the working directory.
        const std::filesystem::path path =
            std::filesystem::path(main ? main->bundlePath() : ".").parent_path() / "Varnick4QL.qlgenerator";
        auto bundle = GeneratorBundle::open(path);
        if (!bundle) return core::failure(bundle.error());
        auto host = GeneratorHost::load(*bundle);
        if (!host) return core::failure(host.error());
        return LoadedGenerator{std::move(*bundle), std::move(*host)};
    }();
    return loaded;
}

}  // namespace

core::Result<std::string> reportPreviewHTML(const std::string& reportPath) {
    const auto& loaded = generator();
    if (!loaded)
        return core::failure(ErrorDomain, 1,
                             localizedFormat("The preview plug-in cannot be loaded: %@", loaded.error().text()));
    const auto url = foundation::URL::fileURLWithPath(std::filesystem::absolute(reportPath).string());
    const std::string contentType =
        loaded->bundle.contentTypes.empty() ? "public.data" : loaded->bundle.contentTypes.front();
    const auto request = loaded->host.generatePreview(url, contentType.c_str());
    if (!request) return core::failure(request.error());
    // The generator may return without an error and still have set no data, or data of another
    // type.
    if (!request->data() || request->contentType() != std::string(previewservice::kUTTypeHTML)) {
        return core::failure(ErrorDomain, 2, previewservice::explainMissingPreview(reportPath));
    }
    return std::string(request->data()->begin(), request->data()->end());
}

}  // namespace qv::app
