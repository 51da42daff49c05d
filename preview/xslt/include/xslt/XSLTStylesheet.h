#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <libxslt/xsltInternals.h>

#include "xml/XMLDocument.h"

namespace qv::preview {

class XSLTStylesheet;
using XSLTStylesheetPtr = std::shared_ptr<XSLTStylesheet>;

// String parameters by name. Empty values are not passed.
using XSLTParameters = std::map<std::string, std::string>;

// The array libxslt takes: name, value, name, value, ..., closed by a null entry, so it holds
// at most 511 parameters. Each text is a heap copy owned by the array until freeParams.
inline constexpr std::size_t kXSLTParameterSlots = 1024;
using XSLTParameterArray = std::array<const char*, kXSLTParameterSlots>;

// A compiled XSLT 1.0 stylesheet (EXSLT available) that turns documents into new documents or
// into the bytes its own output settings describe. Transformations run with reading other
// documents, writing files, creating directories and network access refused: the documents
// they transform come from other people.
class XSLTStylesheet : public XMLDocument {
public:
    ~XSLTStylesheet() override;

    // The stylesheet in the file at path, or null when it is missing or does not compile (the
    // XSLT library writes its diagnostics to standard error; error is not filled in).
    static XSLTStylesheetPtr initWithContentsOfURL(const std::string& path,
                                                   std::optional<core::Error>* error = nullptr);
    // Stylesheets are loaded from files only: always null.
    static XSLTStylesheetPtr initWithData(core::Data data, std::optional<core::Error>* error = nullptr);

    xsltStylesheetPtr xslStylesheet() const { return myXslStylesheet; }
    // Replaces (and frees) the stylesheet this object owns.
    void setXslStylesheet(xsltStylesheetPtr stylesheet);

    // The result document wrapped in a new XMLDocument, or null when there is none. error is
    // accepted and never filled in.
    XMLDocumentPtr transform(const XMLDocument& document, const XSLTParameters& parameters,
                             std::optional<core::Error>* error = nullptr) const;
    // The serialised result, or none. An empty result gives an empty buffer.
    std::optional<core::Data> transformedData(const XMLDocument& document, const XSLTParameters& parameters,
                                              std::optional<core::Error>* error = nullptr) const;

    // Fills params from the dictionary: each non-empty value becomes an XPath string literal,
    // unless it already begins or ends with a single quote (then it is passed as an expression).
    static void buildParams(const XSLTParameters& parameters, XSLTParameterArray& params);
    // Frees every text up to the closing null entry.
    static void freeParams(XSLTParameterArray& params);

private:
    XSLTStylesheet() = default;

    // The process-wide XSLT set-up, run once before the first stylesheet compiles.
    static void initializeXSLT();
    // Applies the stylesheet under the refusing security preferences; null when no result.
    xmlDocPtr apply(const XMLDocument& document, const XSLTParameters& parameters) const;

    xsltStylesheetPtr myXslStylesheet = nullptr;
};

}  // namespace qv::preview
