#pragma once

// The preview service is a shared library that lives in the host process; generator
// plug-ins resolve these symbols from the process when the host loads them.
#define QV_PREVIEW_SERVICE_API __attribute__((visibility("default")))
