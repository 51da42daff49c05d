#pragma once

// The desktop's folder chooser (GTK's native file chooser, so a portal answers where there is
// one). done gets the chosen folder, or none when the user cancelled. Main thread only.

#include <functional>
#include <optional>
#include <string>

namespace qv::app {

void chooseFolder(const std::string& title, std::function<void(std::optional<std::string>)> done);

}  // namespace qv::app
