// The whole preview pipeline on a fuzzed report file: the built plug-in bundle is loaded the
// way the preview service loads it, and every input is previewed through GeneratePreviewForURL
// (gzip, XML, stylesheet, HTML). Besides memory errors and undefined behaviour, a preview must
// reach nothing outside its report: AccessGuard sees every socket() and every open of the canary
// files beside the report, and an HTML page must not carry a canary's text the report lacked.
//
// A page must also be the one the whole document gives: the plug-in's parse keeps only what the
// stylesheet can show, and the same report parsed whole here and transformed by the bundle's own
// stylesheet with the same parameters must give the same bytes.
//
// The process works inside its workspace, so reports name the canaries relatively as well as
// through file: URLs and /proc/self/cwd/; corpus and artefact paths given to it must be
// absolute.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "AccessGuard.h"
#include "Check.h"
#include "GeneratorBundle.h"
#include "GeneratorHost.h"
#include "Workspace.h"
#include "qv/compression/DataCompression.h"
#include "qv/core/Hex.h"
#include "qv/core/UniqueFd.h"
#include "qv/foundation/DesktopSettings.h"
#include "qv/foundation/URL.h"

#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace {

using qv::previewservice::GeneratorBundle;
using qv::previewservice::GeneratorHost;

constexpr const char* kReportName = "report.qvreport";

struct Pipeline {
    GeneratorHost host;
    std::string contentType;
    std::string canaryText;  // a secret of this process: it can reach a page only by a read
    xsltStylesheetPtr stylesheet = nullptr;  // the bundle's html.xsl, for the whole-document page
};

std::optional<Pipeline> pipeline;

[[noreturn]] void giveUp(const std::string& why) {
    std::fprintf(stderr, "fuzz_report: %s\n", why.c_str());
    std::exit(1);
}

std::string randomCanaryText() {
    std::random_device entropy;
    qv::core::Data secret(16);
    for (auto& byte : secret) byte = static_cast<std::uint8_t>(entropy());
    return "QVCANARY" + qv::core::hexString(secret);
}

// The files a leaking report would read: plain text, an external parsed entity, a DTD that
// declares an entity, and a stylesheet.
void writeCanaries(const qv::fuzz::Workspace& workspace, const std::string& secret) {
    workspace.write("canary.txt", secret + "\n");
    workspace.write("canary.xml", "<leak>" + secret + "</leak>\n");
    workspace.write("canary.dtd", "<!ENTITY leak \"" + secret + "\">\n<!ENTITY % leaked \"" + secret + "\">\n");
    workspace.write("canary.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                  "<xsl:template match=\"/\">" +
                                      secret + "</xsl:template></xsl:stylesheet>\n");
}

// The tripwires must see what they are there to see, or a quiet run would prove nothing.
void proveTheGuardSees(qv::fuzz::AccessGuard& guard) {
    guard.arm(kReportName);
    qv::core::UniqueFd canary(::open("canary.txt", O_RDONLY | O_CLOEXEC));
    qv::core::UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const auto seen = guard.findings();
    if (canary.get() < 0 || socket.get() >= 0 || seen.size() != 2) giveUp("the access guard does not see accesses");
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The page of the whole document: parsed as the plug-in parses (recover mode, no entities
// substituted, no DTD, no network) and transformed with the parameters the plug-in passes.
std::optional<std::string> wholeDocumentPage(std::string_view report, bool dark) {
    xmlDocPtr document = xmlReadMemory(report.data(), static_cast<int>(report.size()), "", nullptr,
                                       XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document == nullptr) return std::nullopt;
    const char* parameters[] = {"language", "'en'", "appearance", dark ? "'DarkAqua'" : "'Aqua'",
                                "quicklook", "'true'", nullptr};
    xmlDocPtr result = xsltApplyStylesheet(pipeline->stylesheet, document, parameters);
    std::optional<std::string> page;
    xmlChar* text = nullptr;
    int length = 0;
    if (result != nullptr && xsltSaveResultToString(&text, &length, result, pipeline->stylesheet) == 0) {
        page.emplace(text ? reinterpret_cast<const char*>(text) : "", static_cast<std::size_t>(length));
    }
    xmlFree(text);
    if (result != nullptr) xmlFreeDoc(result);
    xmlFreeDoc(document);
    return page;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* configured = std::getenv("QV_FUZZ_PREVIEW_BUNDLE");
    const auto opened = GeneratorBundle::open(configured ? configured : QV_FUZZ_PREVIEW_BUNDLE);
    if (!opened) giveUp(opened.error().text());
    auto loaded = GeneratorHost::load(*opened);
    if (!loaded) giveUp(loaded.error().text());
    const std::string contentType = opened->contentTypes.empty() ? "public.data" : opened->contentTypes.front();

    const auto& workspace = qv::fuzz::Workspace::shared();
    if (::chdir(workspace.path().c_str()) != 0) giveUp("cannot enter " + workspace.path());
    const auto stylesheetPath = opened->bundlePath / "Contents/Resources/html.xsl";
    xsltStylesheetPtr stylesheet = xsltParseStylesheetFile(BAD_CAST stylesheetPath.c_str());
    if (stylesheet == nullptr) giveUp("cannot compile " + stylesheetPath.string());
    pipeline.emplace(Pipeline{std::move(*loaded), contentType, randomCanaryText(), stylesheet});
    writeCanaries(workspace, pipeline->canaryText);
    proveTheGuardSees(qv::fuzz::AccessGuard::install(workspace.path()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto& workspace = qv::fuzz::Workspace::shared();
    const std::string path = workspace.write(kReportName, qv::core::ByteView(bytes, size));
    // Both appearances, so the dark branch of the stylesheet runs too.
    qv::foundation::setDesktopColorSchemeOverride(size % 2 ? qv::foundation::DesktopColorScheme::PreferDark
                                                           : qv::foundation::DesktopColorScheme::PreferLight);

    auto& guard = qv::fuzz::AccessGuard::install(workspace.path());
    guard.arm(kReportName);
    const auto generated =
        pipeline->host.generatePreview(qv::foundation::URL::fileURLWithPath(path), pipeline->contentType.c_str());
    const auto reached = guard.findings();
    for (const auto& access : reached) std::fprintf(stderr, "fuzz_report: the preview %s\n", access.c_str());
    QV_FUZZ_CHECK(reached.empty());

    QV_FUZZ_CHECK(generated.has_value());
    const auto& html = generated->data();
    if (!html) return 0;
    QV_FUZZ_CHECK(generated->contentType() == std::string("public.html"));
    const std::string_view page(reinterpret_cast<const char*>(html->data()), html->size());
    // A report that carries the secret itself (the fuzzer can learn it from comparisons, and a
    // stored deflate block keeps it readable) proves nothing by its page; the file tripwire
    // still holds for it.
    const auto unpacked = qv::compression::ungzip(qv::core::ByteView(bytes, size));
    QV_FUZZ_CHECK(unpacked.has_value());  // there is a page, so the plug-in could unpack it
    const std::string_view report(reinterpret_cast<const char*>(unpacked->data()), unpacked->size());
    if (!contains(report, pipeline->canaryText)) QV_FUZZ_CHECK(!contains(page, pipeline->canaryText));
    // The plug-in accepted the report, so it declares no entity that reaches outside it.
    const auto whole = wholeDocumentPage(report, size % 2);
    QV_FUZZ_CHECK(whole.has_value());
    if (*whole != page) std::fprintf(stderr, "fuzz_report: the page differs from the whole document's\n");
    QV_FUZZ_CHECK(*whole == page);
    return 0;
}
