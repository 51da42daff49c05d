// The web engine's rendering of a preview page reaches nothing outside the page: no script runs,
// and no image, style sheet, frame, refresh or script load gets through to a listener on the
// loopback interface that every one of them names.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "PageSnapshot.h"
#include "testsupport/LoopbackListener.h"
#include "testsupport/ScopedEnvironment.h"

namespace qv::thumbnailer {
namespace {

TEST(PageSafetyTest, ThePageLoadsAndRunsNothing) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display server";
    // WebKit refuses its sandbox to root; tests run as root in CI.
    testsupport::ScopedEnvironment sandbox("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS",
                                           ::geteuid() == 0 ? "1" : nullptr);

    const testsupport::LoopbackListener listener;
    const std::string origin = listener.origin();

    // A script would paint the page red and load from the listener; the page itself is white.
    const std::string page = "<!DOCTYPE html><html><head><title>t</title>"
                             "<meta http-equiv=\"refresh\" content=\"0; url=" +
                             origin +
                             "/refresh\">"
                             "<link rel=\"stylesheet\" href=\"" +
                             origin +
                             "/style.css\">"
                             "<style>body { background: #fff; margin: 0 }</style></head><body>"
                             "<script>document.body.style.background = 'rgb(255, 0, 0)';"
                             "new Image().src = '" +
                             origin +
                             "/from-script';</script>"
                             "<img src=\"" +
                             origin + "/image.png\"><iframe src=\"" + origin +
                             "/frame\"></iframe>"
                             "<script src=\"" +
                             origin + "/script.js\"></script></body></html>";
    const auto picture = snapshotPage(page);
    ASSERT_TRUE(picture.has_value()) << picture.error().text();
    EXPECT_EQ(picture->pixelAt(kViewport - 1, kViewport - 1), (ui::Rgba{255, 255, 255, 255}));

    // A connection attempt would wait in the listen queue, accepted or not; give a late one time.
    pollfd waiting{listener.fd(), POLLIN, 0};
    EXPECT_EQ(::poll(&waiting, 1, 500), 0) << "the page reached the listener";
}

}  // namespace
}  // namespace qv::thumbnailer
