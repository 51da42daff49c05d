/*
 * Includes owner's private header by relative path, exiting 0 if doubled works.
 */
#include "../owner/src/Private.h"

int main() { return owner::detail::doubled(1) == 2 ? 0 : 1; }
