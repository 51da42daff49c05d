#include "xslt/XSLTStylesheet.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <libxml/globals.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include "XSLTSetUp.h"
#include "xml/EntityLoader.h"
#include "xml/ResourceBudget.h"

namespace qv::preview {
namespace {

bool isQuote(char c) { return c == '\''; }

// libxslt reads parameter values as XPath expressions, so a plain value is passed as a
// string literal. A value that already begins or ends with a quote is the caller's own
// expression. A quote inside the value cannot sit in a single-quoted literal; when the value
// has no double quote, a double-quoted literal carries it intact.
std::string quoteParameter(const std::string& value) {
    if (isQuote(value.front()) || isQuote(value.back())) return value;
    if (value.find('\'') != std::string::npos && value.find('"') == std::string::npos) {
        return "\"" + value + "\"";
    }
    return "'" + value + "'";
}

// Compiling a stylesheet touches libxslt globals it does not guard (the extension-module table
// is made on first use, so two first compilations at once leak one and race on it): one
// compilation at a time. Transformations still run in parallel.
std::mutex& compilationLock() {
    static std::mutex lock;
    return lock;
}

struct ParameterArrayGuard {
    XSLTParameterArray& params;
    ~ParameterArrayGuard() { XSLTStylesheet::freeParams(params); }
};

}  // namespace

XSLTStylesheet::~XSLTStylesheet() { setXslStylesheet(nullptr); }

XSLTStylesheetPtr XSLTStylesheet::initWithContentsOfURL(const std::string& path, std::optional<core::Error>*) {
    initializeLibrary();
    initializeXSLTLibrary();
    xsltStylesheetPtr compiled = nullptr;
    {
        // The stylesheet is the caller's own file (and what it includes), not outside input.
        TrustedLoadScope trusted;
        const std::lock_guard<std::mutex> oneAtATime(compilationLock());
        compiled = xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(path.c_str()));
    }
    if (compiled == nullptr) return nullptr;
    XSLTStylesheetPtr stylesheet(new XSLTStylesheet);
    stylesheet->myXslStylesheet = compiled;
    return stylesheet;
}

XSLTStylesheetPtr XSLTStylesheet::initWithData(core::Data, std::optional<core::Error>*) { return nullptr; }

void XSLTStylesheet::setXslStylesheet(xsltStylesheetPtr stylesheet) {
    if (myXslStylesheet == stylesheet) return;
    if (myXslStylesheet != nullptr) xsltFreeStylesheet(myXslStylesheet);
    myXslStylesheet = stylesheet;
}

void XSLTStylesheet::buildParams(const XSLTParameters& parameters, XSLTParameterArray& params) {
    std::size_t next = 0;
    for (const auto& [name, value] : parameters) {
        // Two slots for the pair and one for the closing null; the rest does not fit.
        if (next + 2 >= params.size()) break;
        if (value.empty()) continue;
        params[next++] = strdup(name.c_str());
        params[next++] = strdup(quoteParameter(value).c_str());
    }
    params[next] = nullptr;
}

void XSLTStylesheet::freeParams(XSLTParameterArray& params) {
    for (auto& entry : params) {
        if (entry == nullptr) break;
        std::free(const_cast<char*>(entry));
        entry = nullptr;
    }
}

xmlDocPtr XSLTStylesheet::apply(const XMLDocument& document, const XSLTParameters& parameters) const {
    if (myXslStylesheet == nullptr || document.xmlDocument() == nullptr) return nullptr;
    XSLTParameterArray params{};
    buildParams(parameters, params);
    ParameterArrayGuard release{params};

    xsltTransformContextPtr context = xsltNewTransformContext(myXslStylesheet, document.xmlDocument());
    if (context == nullptr) return nullptr;
    if (xsltSetCtxtSecurityPrefs(refusingSecurityPrefs(), context) != 0) {
        xsltFreeTransformContext(context);
        return nullptr;
    }
    // A budget that runs out stops the engine at its next instruction; the handler runs inside
    // an allocation, where setting the engine's state is all that is safe.
    ResourceBudget* budget = ResourceBudget::current();
    if (budget != nullptr) {
        if (budget->spent()) {
            xsltFreeTransformContext(context);
            return nullptr;
        }
        budget->setStopHandler(
            [](void* engine) { static_cast<xsltTransformContextPtr>(engine)->state = XSLT_STATE_STOPPED; }, context);
    }
    xmlDocPtr result =
        xsltApplyStylesheetUser(myXslStylesheet, document.xmlDocument(), params.data(), nullptr, nullptr, context);
    if (budget != nullptr) budget->setStopHandler(nullptr, nullptr);
    // A refused load or write, or a spent budget, stops the transformation with an error state;
    // its partial result is not a preview.
    if (result != nullptr && context->state != XSLT_STATE_OK) {
        xmlFreeDoc(result);
        result = nullptr;
    }
    xsltFreeTransformContext(context);
    return result;
}

XMLDocumentPtr XSLTStylesheet::transform(const XMLDocument& document, const XSLTParameters& parameters,
                                         std::optional<core::Error>*) const {
    xmlDocPtr result = apply(document, parameters);
    if (result == nullptr) return nullptr;
    return XMLDocument::initWithDocPtr(result);
}

std::optional<core::Data> XSLTStylesheet::transformedData(const XMLDocument& document, const XSLTParameters& parameters,
                                                          std::optional<core::Error>*) const {
    xmlDocPtr result = apply(document, parameters);
    if (result == nullptr) return std::nullopt;
    xmlChar* text = nullptr;
    int length = 0;
    std::optional<core::Data> bytes;
    ResourceBudget* budget = ResourceBudget::current();
    if (xsltSaveResultToString(&text, &length, result, myXslStylesheet) == 0) {
        // Our copy sits beside the library's until that goes: both count while they do.
        if (budget != nullptr) budget->charge(length);
        if (budget == nullptr || !budget->spent()) bytes.emplace(text, text + (text ? length : 0));
        if (budget != nullptr) budget->charge(-std::int64_t{length});
    }
    xmlFree(text);
    xmlFreeDoc(result);
    // Serialising can still take a budget past its end.
    if (budget != nullptr && budget->spent()) return std::nullopt;
    return bytes;
}

}  // namespace qv::preview
