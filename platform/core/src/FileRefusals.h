#pragma once

// The two refusals of the core's openers for names from outside (openRegularFile and
// openRegularFileBeneath), worded and numbered one way.

#include <cstdint>
#include <string>
#include <string_view>

#include "qv/core/Error.h"
#include "qv/core/Format.h"
#include "qv/core/RegularFile.h"

namespace qv::core {

inline Error notARegularFile(std::string_view name) {
    return Error(POSIXErrorDomain, NotARegularFileCode,
                 format("%@: %@", std::string(name), std::string("not a regular file")));
}

inline Error fileTooLarge(std::string_view name, std::uint64_t maximumSize) {
    return Error(POSIXErrorDomain, FileTooLargeCode,
                 format("%@: %@", std::string(name), format("larger than %@ bytes", std::to_string(maximumSize))));
}

}  // namespace qv::core
