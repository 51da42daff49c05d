#pragma once

// The system's type database (shared-mime-info, through GIO).

#include "qv/foundation/Export.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv::foundation {

// The MIME type the database gives a file name with this extension (exact text, no dot);
// none when it knows no type for it. Asks the database on every call.
QV_FOUNDATION_EXPORT std::optional<std::string> mimeTypeForExtension(std::string_view extension);

}  // namespace qv::foundation
