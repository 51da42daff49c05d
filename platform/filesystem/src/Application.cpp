#include "filesystem/Application.h"

namespace filesystem {

bool NSApplicationLoad() { return true; }

}  // namespace filesystem
