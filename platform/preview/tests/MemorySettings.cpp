#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Desktop settings live in memory for the tests: they can set them without touching the
    // user's configuration.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
