#pragma once

// What carries this leaves libQVCore.so; everything else stays inside it.
#define QV_CORE_EXPORT __attribute__((visibility("default")))
