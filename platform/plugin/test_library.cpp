// A small library that the tests of the run-time library layer open.
extern "C" int platform_plugin_test_answer() { return 42; }
