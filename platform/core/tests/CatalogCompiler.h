#pragma once

// Turns gettext source text into the compiled catalog a staged bundle carries.

#include <string>

#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace qv::core::testing {

// Compiles poText into moPath with msgfmt, making moPath's folders; true when msgfmt succeeded.
inline bool compileCatalog(const qv::testsupport::TempDirectory& scratch, const std::string& poText,
                           const std::string& moPath) {
    const std::string poPath = scratch.write("catalog-source.po", poText);
    qv::testsupport::makeDirectories(moPath.substr(0, moPath.rfind('/')));
    return qv::testsupport::runProgram({MSGFMT_PATH, "-o", moPath, poPath}).exitStatus == 0;
}

}  // namespace qv::core::testing
