/*
 * Turns literal text into the stylesheets and documents that transform tests work on. A template
 * body is wrapped in an xsl:stylesheet element, written to a temporary folder and compiled from
 * there, while XML input is parsed straight from memory.
 */
#pragma once

#include "testsupport/Files.h"

#include <string>
#include <string_view>

#include "testsupport/TempDirectory.h"
#include "xslt/XSLTStylesheet.h"

namespace qv::preview::testing {

using qv::testsupport::bytesOf;
inline std::string textOf(const core::Data& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A stylesheet with the given templates, written to a file and compiled.
inline XSLTStylesheetPtr compileStylesheet(const qv::testsupport::TempDirectory& folder, std::string_view body,
                                           std::string_view extraNamespaces = "") {
    const std::string text =
        std::string("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" ") +
        std::string(extraNamespaces) + ">\n" + std::string(body) + "\n</xsl:stylesheet>\n";
    // Each call writes to the same name, so a second sheet in one folder replaces the first file.
    return XSLTStylesheet::initWithContentsOfURL(folder.write("sheet.xsl", text));
}

inline XMLDocumentPtr parse(std::string_view xml) { return XMLDocument::initWithData(bytesOf(xml)); }

}  // namespace qv::preview::testing
