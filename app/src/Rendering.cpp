/*
 * Looks for a graphics device among the device nodes and, finding none, sets the toolkit's
 * renderer through its environment variable.
 */
#include "Rendering.h"

#include <glib.h>

#include <filesystem>
#include <system_error>

namespace qv::app {
namespace {

bool hasGraphicsDevice(const std::string& devices) {
    std::error_code error;
    // A missing dri folder sets the error instead of throwing, and the loop is skipped.
    for (std::filesystem::directory_iterator it(devices + "/dri", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("card") || name.starts_with("renderD")) return true;
    }
    // A vendor driver that makes no DRM node.
    return std::filesystem::exists(devices + "/nvidiactl", error);
}

}  // namespace

bool preferSoftwareRendererWithoutGraphicsDevice(const std::string& devices) {
    // A variable set to an empty string counts as chosen too.
    if (g_getenv("GSK_RENDERER") || hasGraphicsDevice(devices)) return false;
    return g_setenv("GSK_RENDERER", "cairo", FALSE);
}

}  // namespace qv::app
