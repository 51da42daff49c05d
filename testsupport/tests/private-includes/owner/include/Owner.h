/*
 * Declares answer, which other components call without seeing its definition.
 */
#pragma once

namespace owner {
int answer();
}
