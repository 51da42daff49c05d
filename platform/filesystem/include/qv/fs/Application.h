#pragma once

namespace qv::fs {

// Prepares the application framework for a program that is not an
// application. Linux needs nothing prepared, so it always succeeds.
bool NSApplicationLoad();

}  // namespace qv::fs
