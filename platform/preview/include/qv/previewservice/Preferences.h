#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qv/previewservice/Export.h"
#include "qv/previewservice/PreviewRequest.h"

namespace qv::previewservice {

QV_PREVIEW_SERVICE_EXPORT extern const CFStringRef kCFPreferencesAnyApplication;

// The user's preferences as generators may ask for them. The one key this desktop answers
// is the any-application "AppleInterfaceStyle": "Dark" when the desktop prefers a dark
// scheme (qv/foundation/DesktopSettings.h, override included), absent otherwise.
QV_PREVIEW_SERVICE_EXPORT std::optional<std::string> CFPreferencesCopyAppValue(std::string_view key,
                                                                               CFStringRef applicationID);

}  // namespace qv::previewservice
