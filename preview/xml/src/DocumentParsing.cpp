/*
 * Sorts what the parser built into a document handed back unchanged or an error naming why it was
 * refused.
 */
#include "DocumentParsing.h"

#include "xml/ErrorDomain.h"

namespace qv::preview {

core::Result<DocumentHandle> classified(DocumentHandle document) {
    if (!document) return core::failure(previewError("Failed to parse XML document"));
    const int properties = document->properties;
    // Recover mode can return a document for damaged input, so the null test alone would let it
    // through.
    if (!(properties & XML_DOC_WELLFORMED)) return core::failure(previewError("XML document not well formed"));
    if (!(properties & XML_DOC_DTDVALID)) return core::failure(previewError("XML document DTD invalid"));
    if (!(properties & XML_DOC_NSVALID)) return core::failure(previewError("XML document namespace invalid"));
    return document;
}

}  // namespace qv::preview
