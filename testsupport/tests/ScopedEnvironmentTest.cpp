/*
 * Nests three ScopedEnvironment objects on one variable and checks that leaving each scope brings
 * back the state it found: empty, then unset, then "first", then unset.
 */
#include "testsupport/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    // Keeps an unset variable apart from an empty one, which getenv reports as a null pointer and
    // a pointer to "".
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(ScopedEnvironment, PutsBackAValueOrItsAbsence) {
    ::unsetenv("QV_TEST_SCOPED");
    {
        qv::testsupport::ScopedEnvironment set("QV_TEST_SCOPED", "first");
        EXPECT_EQ(variable("QV_TEST_SCOPED"), "first");
        {
            qv::testsupport::ScopedEnvironment unset("QV_TEST_SCOPED", nullptr);
            EXPECT_EQ(variable("QV_TEST_SCOPED"), std::nullopt);
            {
                qv::testsupport::ScopedEnvironment empty("QV_TEST_SCOPED", "");
                EXPECT_EQ(variable("QV_TEST_SCOPED"), "");
            }
            EXPECT_EQ(variable("QV_TEST_SCOPED"), std::nullopt);
        }
        EXPECT_EQ(variable("QV_TEST_SCOPED"), "first");
    }
    EXPECT_EQ(variable("QV_TEST_SCOPED"), std::nullopt);
}

}  // namespace
