// The application's notices as the kit's alert shows them: every message fits the alert's one
// message line whole (no ellipsis), measured in the alert's own font.
#include <QVKit/QVAlert.h>

#include <gtest/gtest.h>

#include "Alerts.h"
#include "qv/ui/Font.h"
#include "qv/ui/TextMetrics.h"

namespace qv::app::test {
namespace {

TEST(AlertTexts, EveryNoticeFitsTheAlertsMessageLine) {
    auto alert = kit::QVAlert::init();
    alert->addButtonWithTitle("OK");
    const double line = alert->messageLineWidth();
    ASSERT_GT(line, 250);
    for (const char* message : notice::all) {
        EXPECT_LE(ui::sizeOfLine(message, ui::Font::boldSystemFont(13)).width, line) << message;
    }
    // What made the old messages too wide: a path in the line.
    EXPECT_GT(ui::sizeOfLine("The folder /home/someone/Documents/Projects cannot be read.", ui::Font::boldSystemFont(13))
                  .width,
              line);
}

}  // namespace
}  // namespace qv::app::test
