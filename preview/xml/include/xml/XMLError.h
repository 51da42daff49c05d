#pragma once

#include <string>

namespace qv::preview {

// Why a document could not be had. domain is the identifier of the process's main bundle;
// code is -1 for a document that does not parse cleanly and the errno value for a file that
// cannot be read; localizedFailureReason holds the message ("XML document not well formed").
struct XMLError {
    std::string domain;
    int code = -1;
    std::string localizedFailureReason;
};

}  // namespace qv::preview
