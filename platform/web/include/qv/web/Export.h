#pragma once

// What carries this leaves libQVWeb.so; everything else stays inside it.
#define QV_WEB_EXPORT __attribute__((visibility("default")))
