/*
 * Calls owner through Owner.h alone, exiting 0 on 42.
 */
#include "Owner.h"

int main() { return owner::answer() == 42 ? 0 : 1; }
