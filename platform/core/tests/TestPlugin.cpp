// A loadable object for the tests that find the bundle holding a library.
extern "C" int core_test_plugin_marker() { return 42; }
