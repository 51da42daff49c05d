/*
 * Answers the application start-up call with a constant true, doing nothing.
 */
#include "qv/fs/Application.h"

namespace qv::fs {

bool NSApplicationLoad() { return true; }

}  // namespace qv::fs
