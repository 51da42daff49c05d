/*
 * Tests owner's private helper from within owner, exiting 0 on success.
 */
#include "../src/Private.h"

int main() { return owner::detail::doubled(21) == 42 ? 0 : 1; }
