/*
 * Runs a table of paths through hasPackageExtension, where only the extension of the last
 * component may decide.
 */
#include <gtest/gtest.h>

#include "qv/fs/PackageTypes.h"

namespace {

TEST(PackageTypes, KnowsBundleExtensionsByTheLastComponent) {
    struct Case {
        const char* path;
        bool isPackage;
    };
    // Letter case and a trailing slash make no difference, but a name that is nothing except an
    // extension, like ".app", does not count.
    const Case cases[] = {
        {"/Applications/Editor.app", true},
        {"/x/Thing.framework", true},
        {"/x/Report.RTFD", true},
        {"/x/Lib.photoslibrary/", true},
        {"Tool.xpc", true},
        {"/x/Setup.mpkg", true},
        {"/x/notes.txt", false},
        {"/x/app", false},
        {"/x/.app", false},
        {"/x/Editor.app/Contents", false},
        {"/x/Editor.apps", false},
        {"/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qv::fs::hasPackageExtension(c.path), c.isPackage) << c.path;
    }
}

}  // namespace
