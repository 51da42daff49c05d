/*
 * Holds the library's version as a number and a text under C names.
 */
#include <QVHelp/QVHelpVersion.h>

extern "C" {
const double QVHelpVersionNumber = 1.0;
const unsigned char QVHelpVersionString[] = "@(#)PROGRAM:QVHelp  PROJECT:QVHelp-1\n";
}
