#pragma once

// What carries this leaves libQVUI.so; everything else stays inside it.
#define QV_UI_EXPORT __attribute__((visibility("default")))
