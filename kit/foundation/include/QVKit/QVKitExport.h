#pragma once

// libQVKit.so is built with hidden visibility; only what carries this mark is exported.
#if defined(QVKIT_BUILDING)
#define QVKIT_EXPORT __attribute__((visibility("default")))
#else
#define QVKIT_EXPORT
#endif
