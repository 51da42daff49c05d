#pragma once

// The preview service is a shared library that lives in the host process; generator plug-ins
// resolve what carries this from the process when the host loads them. Everything else stays
// inside libQVPreviewService.so.
#define QV_PREVIEW_SERVICE_EXPORT __attribute__((visibility("default")))
