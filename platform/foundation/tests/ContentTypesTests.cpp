/*
 * Checks mimeTypeForExtension, which takes an extension without its dot and gives nullopt for an
 * unknown or empty one. The expected types come from the system's MIME database, so the machine
 * running this needs one.
 */
#include "qv/foundation/ContentTypes.h"

#include <gtest/gtest.h>

using namespace qv::foundation;

TEST(ContentTypes, TheSystemDatabaseAnswersKnownExtensionsOnly) {
    const struct {
        const char* extension;
        std::optional<std::string> expected;
    } cases[] = {
        {"html", "text/html"},
        {"png", "image/png"},
        {"gz", "application/gzip"},
        {"PNG", "image/png"},  // the database's own rule: globs match either case
        {"qvfoundation-no-such-type", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(mimeTypeForExtension(c.extension), c.expected);
    }
}
