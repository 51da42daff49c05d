// The process-wide libxslt set-up and the security preferences every transformation runs with.
// The preferences are set on each transformation rather than as the library default: the
// default also governs xsl:import and xsl:include while the plug-in's own stylesheet compiles.
#include "XSLTSetUp.h"

#include <mutex>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxslt/xslt.h>

namespace qv::preview {
namespace {

xsltSecurityPrefsPtr makeRefusingPrefs() {
    xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
    for (const auto option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                              XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK}) {
        xsltSetSecurityPrefs(prefs, option, xsltSecurityForbid);
    }
    return prefs;
}

}  // namespace

void initializeXSLTLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        xsltInit();
        exsltRegisterAll();
        xmlSubstituteEntitiesDefault(1);
        xmlLoadExtDtdDefaultValue = 0;
    });
}

xsltSecurityPrefsPtr refusingSecurityPrefs() {
    // Made once and never changed, so every thread can share it.
    static xsltSecurityPrefsPtr prefs = makeRefusingPrefs();
    return prefs;
}

}  // namespace qv::preview
