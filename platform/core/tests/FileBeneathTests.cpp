/*
 * Exercises reads confined beneath an already open folder, using real files, links and a FIFO on
 * disk. The fixture builds two temporary folders and opens one of them; its tests pass that
 * descriptor with a name to the calls that read, open or identify. One test runs a table of names
 * through the reader, another checks the size bound and the reported identity, and the last checks
 * the rule for names from strings alone.
 */
#include "qv/core/FileBeneath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "testsupport/TempDirectory.h"

namespace qv::core {
namespace {

// A folder with a file, a subfolder, links that stay inside and links that leave, a FIFO, and a
// secret beside the folder that nothing may reach.
class FileBeneathTest : public ::testing::Test {
protected:
    void SetUp() override {
        myOutside.write("secret.txt", "secret");
        myInside.write("page.html", "page");
        myInside.write("sub/deep.html", "deep");
        ASSERT_EQ(::symlink("page.html", (myInside / "inner-link").c_str()), 0);
        // A link target is resolved from the link's own folder, so from sub this lands on
        // page.html, still inside.
        ASSERT_EQ(::symlink("../page.html", (myInside / "sub/up-link").c_str()), 0);
        ASSERT_EQ(::symlink((myOutside / "secret.txt").c_str(), (myInside / "absolute-link").c_str()), 0);
        // Going up from the root stays at the root, so surplus .. steps still end at /etc/passwd.
        ASSERT_EQ(::symlink("../../../../../../../../../../etc/passwd", (myInside / "relative-out").c_str()), 0);
        ASSERT_EQ(::symlink(myOutside.path().c_str(), (myInside / "folder-out").c_str()), 0);
        ASSERT_EQ(::mkfifo((myInside / "fifo").c_str(), 0600), 0);
        auto root = openFolder(myInside.path());
        ASSERT_TRUE(root) << root.error().description();
        myRoot = std::move(*root);
    }

    // Members are destroyed in reverse order, so myRoot goes before the folder it refers to.
    testsupport::TempDirectory myOutside;
    testsupport::TempDirectory myInside;
    UniqueFd myRoot;
};

// A row with text must be read; a row without must fail, and there a code of 0 leaves the errno
// open. A .. in the name itself is refused even when it would resolve inside, as in
// sub/../page.html, while one in a link's target is accepted if it stays inside.
TEST_F(FileBeneathTest, OnlyRegularFilesInsideTheFolderAreRead) {
    const struct {
        const char* name;
        int code;  // 0: read, with the text
        const char* text;
    } cases[] = {
        {"page.html", 0, "page"},
        {"./sub//deep.html", 0, "deep"},
        {"inner-link", 0, "page"},
        {"sub/up-link", 0, "page"},
        {"../secret.txt", EXDEV, nullptr},
        {"sub/../page.html", EXDEV, nullptr},
        {"", EXDEV, nullptr},
        {"/etc/passwd", EXDEV, nullptr},
        {"relative-out", 0, nullptr},   // refused; the kernel's code (EXDEV or ELOOP)
        {"absolute-link", 0, nullptr},  // likewise
        {"folder-out/secret.txt", 0, nullptr},
        {"sub", EINVAL, nullptr},
        {"fifo", EINVAL, nullptr},
        {"missing.html", ENOENT, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // On another thread, so that an open that blocks (the FIFO) fails the test instead.
        auto reading = std::async(std::launch::async, [&] { return readFileBeneath(myRoot.get(), c.name, 100); });
        ASSERT_EQ(reading.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        const auto read = reading.get();
        if (c.text) {
            ASSERT_TRUE(read) << read.error().description();
            EXPECT_EQ(*read, c.text);
            continue;
        }
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().domain(), POSIXErrorDomain);
        if (c.code != 0) EXPECT_EQ(read.error().code(), c.code);
    }
}

TEST_F(FileBeneathTest, SizeBoundAndIdentity) {
    // The bound is inclusive: page.html holds 4 bytes, so 3 fails and 4 below succeeds.
    const auto small = readFileBeneath(myRoot.get(), "page.html", 3);
    ASSERT_FALSE(small);
    EXPECT_EQ(small.error().code(), EFBIG);

    const auto opened = openRegularFileBeneath(myRoot.get(), "page.html", 4);
    ASSERT_TRUE(opened);
    struct stat status{};
    ASSERT_EQ(::stat((myInside / "page.html").c_str(), &status), 0);
    EXPECT_EQ(opened->identity.inode, status.st_ino);
    EXPECT_EQ(opened->identity.size, 4u);
    EXPECT_EQ(opened->identity.modifiedNanoseconds, status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec);

    // Identifying accepts a folder, which reading refuses with EINVAL.
    const auto folder = identifyBeneath(myRoot.get(), "sub");
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->isDirectory);
    EXPECT_FALSE(identifyBeneath(myRoot.get(), "fifo"));
    EXPECT_FALSE(identifyBeneath(myRoot.get(), "folder-out"));
}

TEST(FileBeneath, NamesBeneath) {
    EXPECT_TRUE(isNameBeneath("a"));
    EXPECT_TRUE(isNameBeneath("a/b..c/..d"));
    EXPECT_FALSE(isNameBeneath(".."));
    EXPECT_FALSE(isNameBeneath("a/.."));
    EXPECT_FALSE(isNameBeneath("/a"));
    // The explicit length keeps the NUL in the view; without it the name would end at "a" and be
    // accepted.
    EXPECT_FALSE(isNameBeneath(std::string_view("a\0b", 3)));
}

}  // namespace
}  // namespace qv::core
