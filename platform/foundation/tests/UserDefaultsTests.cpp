/*
 * Exercises UserDefaults on files in temporary directories: values written by one instance are
 * read by another, unsuitable keys and identifiers are refused, and a write that can't succeed
 * comes back as an error. Setters return a result that tests true on success, while getters return
 * an optional that is empty for a missing key or a value of the wrong kind.
 */
#include "qv/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace qv::foundation {
namespace {

TEST(UserDefaults, ValuesSurviveIntoANewInstanceAndReadAsTheirKinds) {
    qv::testsupport::TempDirectory directory;
    // Nothing here makes the "app" folder, so the first setter has to create it along with the
    // file.
    const std::string path = directory.path() + "/app/preferences.conf";
    {
        // This instance is gone before the file is read again, so the values below can't come from
        // its memory.
        const auto defaults = UserDefaults::withFile(path);
        ASSERT_TRUE(defaults->setInteger("helpfontsize", 2));
        ASSERT_TRUE(defaults->setString("frame", "0 0 390 570"));
        ASSERT_TRUE(defaults->setBool("shown", true));
        ASSERT_TRUE(defaults->setDouble("ratio", 0.25));
        ASSERT_TRUE(defaults->setString("gone", "x"));
        ASSERT_TRUE(defaults->removeObjectForKey("gone"));
    }
    const auto reread = UserDefaults::withFile(path);
    EXPECT_EQ(reread->integerForKey("helpfontsize"), 2);
    // The same entry can be read as more than one kind: 2 stored as an integer also reads as the
    // text "2".
    EXPECT_EQ(reread->stringForKey("helpfontsize"), "2");
    EXPECT_EQ(reread->stringForKey("frame"), "0 0 390 570");
    // The text begins with a digit, but a number has to fill the whole value; reading a leading 0
    // here would hide the wrong kind.
    EXPECT_EQ(reread->integerForKey("frame"), std::nullopt);
    EXPECT_EQ(reread->boolForKey("shown"), true);
    EXPECT_EQ(reread->doubleForKey("ratio"), 0.25);
    EXPECT_EQ(reread->stringForKey("gone"), std::nullopt);
    EXPECT_EQ(reread->stringForKey("never"), std::nullopt);
}

TEST(UserDefaults, KeysThatWouldChangeTheFilesStructureAreRefused) {
    qv::testsupport::TempDirectory directory;
    const auto defaults = UserDefaults::withFile(directory.path() + "/p.conf");
    // An '=' would move the border between key and value, a '[' could pass for a section heading,
    // and a newline would split the entry in two.
    for (const char* key : {"", "a=b", "[Other]", "two\nlines"}) {
        const auto stored = defaults->setString(key, "v");
        ASSERT_FALSE(stored) << key;
        EXPECT_NE(stored.error().text().find("Invalid key"), std::string::npos);
    }
    struct stat status {};
    EXPECT_NE(::stat((directory.path() + "/p.conf").c_str(), &status), 0);  // nothing written
}

TEST(UserDefaults, TheFileIsNamedAfterAPlainIdentifierOnly) {
    const auto path = UserDefaults::pathForIdentifier("org.qv.Diagnostics");
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->ends_with("/org.qv.Diagnostics/preferences.conf"));
    // The identifier becomes a folder name in the path, so an empty name, a dot name or a slash
    // could lead to another folder.
    for (const char* identifier : {"", ".", "..", "../evil", "a/b"}) {
        EXPECT_EQ(UserDefaults::pathForIdentifier(identifier), std::nullopt) << identifier;
    }
}

TEST(UserDefaults, AFailedWriteIsReported) {
    qv::testsupport::TempDirectory directory;
    qv::testsupport::writeFile(directory.path() + "/file", "not a directory");
    // The parent of p.conf is a regular file, so the write fails whatever permissions the test
    // runs with, even as root.
    const auto defaults = UserDefaults::withFile(directory.path() + "/file/p.conf");
    const auto stored = defaults->setInteger("k", 1);
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error().domain(), "org.qv.foundation.UserDefaults");
}

}  // namespace
}  // namespace qv::foundation
