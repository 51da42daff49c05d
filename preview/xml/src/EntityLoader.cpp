/*
 * Replaces libxml2's process-wide external entity loader with one that refuses each load unless
 * the calling thread is inside a TrustedLoadScope, where loads go to libxml2's no-network loader.
 */
#include "xml/EntityLoader.h"

#include <mutex>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

namespace qv::preview {

namespace {

// A count, not a flag: leaving an inner scope takes 2 to 1, so the outer one stays active.
thread_local int trustedScopeDepth = 0;

xmlParserInputPtr refuseUntrustedLoads(const char* url, const char* id, xmlParserCtxtPtr context) {
    if (trustedScopeDepth > 0) return xmlNoNetExternalEntityLoader(url, id, context);
    return nullptr;  // the parser reports a failed load and carries on without the resource
}

}  // namespace

TrustedLoadScope::TrustedLoadScope() { ++trustedScopeDepth; }

TrustedLoadScope::~TrustedLoadScope() { --trustedScopeDepth; }

bool TrustedLoadScope::isActive() { return trustedScopeDepth > 0; }

void installRefusingEntityLoader() {
    static std::once_flag once;
    std::call_once(once, [] { xmlSetExternalEntityLoader(refuseUntrustedLoads); });
}

}  // namespace qv::preview
