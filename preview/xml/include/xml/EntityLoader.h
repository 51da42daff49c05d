#pragma once

namespace qv::preview {

// The process-wide external entity loader refuses every load, so nothing a report names
// (entities, DTDs, stylesheets, documents) is ever read or fetched. Code loading the plug-in's
// own trusted files (its stylesheet and what that includes) opens a TrustedLoadScope on its
// thread for the duration; inside it local files load, the network stays refused.
class TrustedLoadScope {
public:
    TrustedLoadScope();
    ~TrustedLoadScope();
    TrustedLoadScope(const TrustedLoadScope&) = delete;
    TrustedLoadScope& operator=(const TrustedLoadScope&) = delete;

    static bool isActive();
};

// Installs the refusing loader; run once by the XML set-up, harmless to call again.
void installRefusingEntityLoader();

}  // namespace qv::preview
