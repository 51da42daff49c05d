#pragma once

// How the toolkit draws the application's windows. Call before the toolkit starts.

#include <string>

namespace qv::app {

// Without a graphics device (no DRM node, as on a headless server, in most virtual machines and
// under a virtual frame buffer) the toolkit's default GL renderer runs on a software rasteriser:
// its buffers cost the process some 80 MiB and every frame keeps processor threads busy. There
// the toolkit's own software renderer draws the same pixels for far less. A renderer the user
// chose (GSK_RENDERER) stays. True when the software renderer was chosen. devices is where the
// device nodes are (tests give a folder of their own).
bool preferSoftwareRendererWithoutGraphicsDevice(const std::string& devices = "/dev");

}  // namespace qv::app
