#pragma once

// The library's version, as the symbols the application may read at run time.

#include <QVHelp/QVHelpExport.h>

extern "C" {
QVHELP_EXPORT extern const double QVHelpVersionNumber;
QVHELP_EXPORT extern const unsigned char QVHelpVersionString[];
}
