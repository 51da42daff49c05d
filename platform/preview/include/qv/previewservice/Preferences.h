#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/preview/Export.h"
#include "platform/preview/PreviewRequest.h"

namespace qv::platform {

// The desktop's colour-scheme preference (the desktop interface setting "color-scheme").
enum class DesktopColorScheme { Default, PreferDark, PreferLight };

// The override wins when set (a host choosing the appearance for its run, or a test);
// otherwise the desktop setting is read. None when neither is available.
QV_PREVIEW_SERVICE_API std::optional<DesktopColorScheme> desktopColorScheme();
QV_PREVIEW_SERVICE_API void setDesktopColorSchemeOverride(std::optional<DesktopColorScheme> scheme);

QV_PREVIEW_SERVICE_API extern const CFStringRef kCFPreferencesAnyApplication;

// The user's preferences as generators may ask for them. The one key this desktop answers
// is the any-application "AppleInterfaceStyle": "Dark" when the desktop prefers a dark
// scheme, absent otherwise.
QV_PREVIEW_SERVICE_API std::optional<std::string> CFPreferencesCopyAppValue(std::string_view key,
                                                                            CFStringRef applicationID);

}  // namespace qv::platform
