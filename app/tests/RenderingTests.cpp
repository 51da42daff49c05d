// The renderer the application picks before the toolkit starts: the software one where no
// graphics device exists, the toolkit's default where one does, and what the user set always.
#include <gtest/gtest.h>

#include <glib.h>

#include <string>
#include <vector>

#include "Rendering.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDirectory.h"

namespace qv::app {
namespace {

TEST(RenderingTest, TheSoftwareRendererIsChosenOnlyWithoutAGraphicsDeviceAndNeverOverTheUsersChoice) {
    const struct {
        const char* why;
        std::vector<std::string> nodes;  // files in the device folder
        const char* set;                 // GSK_RENDERER before, or none
        bool chosen;
        const char* after;
    } cases[] = {
        {"no device nodes at all", {}, nullptr, true, "cairo"},
        {"a folder for DRM nodes without any", {"dri/by-path/none"}, nullptr, true, "cairo"},
        {"other devices only", {"null", "tty0", "input/event0"}, nullptr, true, "cairo"},
        {"a render node", {"dri/renderD128"}, nullptr, false, nullptr},
        {"a display card without a render node", {"dri/card0"}, nullptr, false, nullptr},
        {"a vendor driver without DRM nodes", {"nvidiactl"}, nullptr, false, nullptr},
        {"the user's renderer, no device", {}, "ngl", false, "ngl"},
        {"the user's choice of the software renderer", {}, "cairo", false, "cairo"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.why);
        testsupport::TempDirectory devices;
        for (const auto& node : each.nodes) devices.makeFile(node, 0);
        testsupport::ScopedEnvironment renderer("GSK_RENDERER", each.set);
        EXPECT_EQ(preferSoftwareRendererWithoutGraphicsDevice(devices.path()), each.chosen);
        const char* now = g_getenv("GSK_RENDERER");
        if (each.after) {
            EXPECT_STREQ(now, each.after);
        } else {
            EXPECT_EQ(now, nullptr) << now;
        }
    }
}

}  // namespace
}  // namespace qv::app
