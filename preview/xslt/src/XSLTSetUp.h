#pragma once

#include <libxslt/security.h>

namespace qv::preview {

// xsltInit, the EXSLT modules, entity substitution on and external DTD loading off by
// default. Once per process.
void initializeXSLTLibrary();

// Security preferences that forbid reading files, writing files, creating directories and
// network access in both directions.
xsltSecurityPrefsPtr refusingSecurityPrefs();

}  // namespace qv::preview
