// A loadable object for the tests that find the bundle holding a library.
extern "C" int foundation_test_plugin_marker() { return 42; }
