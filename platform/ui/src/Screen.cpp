/*
 * Carries a screen's frame, visible frame and scale as plain values; mainScreen() asks the current
 * backend and may give none.
 */
#include "qv/ui/Screen.h"

#include "Backend.h"

namespace qv::ui {

Screen::Screen(Rect frame, Rect visibleFrame, double backingScaleFactor)
    : myFrame(frame), myVisibleFrame(visibleFrame), myScale(backingScaleFactor) {}

std::optional<Screen> Screen::mainScreen() { return currentBackend().mainScreen(); }

}  // namespace qv::ui
