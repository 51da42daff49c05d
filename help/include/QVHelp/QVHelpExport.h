#pragma once

// libQVHelp.so is built with hidden visibility; only what carries this mark is exported.
#if defined(QVHELP_BUILDING)
#define QVHELP_EXPORT __attribute__((visibility("default")))
#else
#define QVHELP_EXPORT
#endif
