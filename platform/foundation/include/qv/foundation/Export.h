#pragma once

// What carries this leaves libQVFoundation.so; everything else stays inside it.
#define QV_FOUNDATION_EXPORT __attribute__((visibility("default")))
