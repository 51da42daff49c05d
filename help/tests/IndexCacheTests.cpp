// What one run keeps for the next: an unchanged book opens from it, a changed page is read again
// alone, and a kept file that is damaged, foreign or not private is never trusted. The oracle: a
// page rewritten in place with its size and times put back reads as before only through the
// kept file, so its text tells where it came from.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <functional>

#include "EntryFields.h"
#include "HelpFixture.h"
#include "IndexCache.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace qv::help::test {
namespace {

class IndexCacheTest : public HelpTest {
protected:
    void SetUp() override {
        HelpTest::SetUp();
        writePage("a.html", "<p>alpha old</p>");
        writePage("b.html", "<p>bravo old</p>");
        myDirectory.write("App/Contents/Resources/Test.help/Contents/Resources/en.lproj/files.txt",
                          "Title: A\nDescr: D\na.html\n\nTitle: B\nDescr: D\nb.html\n\n");
    }
    // The page's bytes replaced in place (same inode and size), its times put back.
    void rewriteKeepingIdentity(std::string_view name, std::string_view body) const {
        struct stat before{};
        ASSERT_EQ(::stat(page(name).c_str(), &before), 0);
        const int fd = ::open(page(name).c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, body.data(), body.size(), 0), static_cast<ssize_t>(body.size()));
        ::close(fd);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, page(name).c_str(), times, 0), 0);
    }
    std::string textOf(std::string_view name) {
        const auto& files = myManager->helpFiles();
        const auto found = files.find(page(name));
        return found == files.end() ? "(none)" : entryText(*found->second, "text");
    }
    std::string cacheFile() const {
        for (const auto& entry : std::filesystem::directory_iterator(myDirectory / "cache/qv-help"))
            return entry.path().string();
        return {};
    }
};

TEST_F(IndexCacheTest, AnUnchangedBookOpensFromWhatWasKeptAndAChangedPageIsReadAgain) {
    makeManager();
    const auto kept = cacheFile();
    ASSERT_FALSE(kept.empty());
    struct stat status{};
    ASSERT_EQ(::stat(kept.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((myDirectory / "cache/qv-help").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    rewriteKeepingIdentity("a.html", "<p>alpha new</p>");
    rewriteKeepingIdentity("b.html", "<p>bravo new</p>");
    makeManager();
    EXPECT_EQ(textOf("a.html"), "alpha old");
    EXPECT_EQ(textOf("b.html"), "bravo old");
    EXPECT_EQ(myManager->findMatches("ALPHA OLD").size(), 1u);

    // A newer modification time on a alone: a is read again, b still comes from the cache.
    const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, page("a.html").c_str(), later, 0), 0);
    makeManager();
    EXPECT_EQ(textOf("a.html"), "alpha new");
    EXPECT_EQ(textOf("b.html"), "bravo old");
    EXPECT_TRUE(myManager->findMatches("alpha old").empty());
    EXPECT_EQ(myManager->findMatches("alpha new").size(), 1u);
}

TEST_F(IndexCacheTest, AKeptFileThatIsNotIntactOrNotPrivateIsIgnoredAndReplaced) {
    const struct {
        const char* name;
        std::function<void(const std::string& file)> spoil;
        bool asSuperUser = false;
    } cases[] = {
        {"cut short", [](const std::string& file) { ASSERT_EQ(::truncate(file.c_str(), 40), 0); }},
        {"last byte gone",
         [](const std::string& file) {
             struct stat s{};
             ::stat(file.c_str(), &s);
             ASSERT_EQ(::truncate(file.c_str(), s.st_size - 1), 0);
         }},
        {"a byte changed",
         [](const std::string& file) {
             auto bytes = testsupport::readFile(file);
             bytes[bytes.size() / 2] ^= 0x20;
             testsupport::writeFile(file, bytes);
             ::chmod(file.c_str(), 0600);
         }},
        {"another format version",
         [](const std::string& file) {
             auto bytes = testsupport::readFile(file);
             ++bytes[8];
             testsupport::writeFile(file, bytes);
             ::chmod(file.c_str(), 0600);
         }},
        {"empty", [](const std::string& file) { ASSERT_EQ(::truncate(file.c_str(), 0), 0); }},
        {"readable by others", [](const std::string& file) { ASSERT_EQ(::chmod(file.c_str(), 0644), 0); }},
        {"a link to a copy",
         [](const std::string& file) {
             std::filesystem::copy_file(file, file + ".copy");
             std::filesystem::remove(file);
             std::filesystem::create_symlink(file + ".copy", file);
         }},
        {"another user's",
         [](const std::string& file) { ASSERT_EQ(::chown(file.c_str(), 12345, 12345), 0); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asSuperUser && ::geteuid() != 0) continue;  // only the super-user can give a file away
        testsupport::removeTree(myDirectory / "cache");
        writePage("a.html", "<p>alpha old</p>");
        makeManager();
        const auto kept = cacheFile();
        ASSERT_FALSE(kept.empty());
        rewriteKeepingIdentity("a.html", "<p>alpha new</p>");
        c.spoil(kept);
        makeManager();
        EXPECT_EQ(textOf("a.html"), "alpha new");
        // Replaced by a whole, private file: the next start trusts it.
        struct stat status{};
        ASSERT_EQ(::lstat(kept.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        if (::geteuid() == 0) EXPECT_EQ(status.st_uid, 0u);
    }
}

// Without a cache folder to keep anything in (here the cache home is a plain file), the folded
// texts are neither set aside nor kept: the book is read and searched all the same, every time.
TEST_F(IndexCacheTest, WithoutACacheFolderTheBookIsReadAndSearchedAllTheSame) {
    ::setenv("XDG_CACHE_HOME", myDirectory.write("not-a-folder", "x").c_str(), 1);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        makeManager();
        EXPECT_EQ(textOf("a.html"), "alpha old");
        EXPECT_EQ(myManager->findMatches("ALPHA").size(), 1u);
        EXPECT_EQ(myManager->findMatches("old").size(), 2u);
        EXPECT_EQ(myManager->findMatches("ol").size(), 2u);
    }
    EXPECT_FALSE(std::filesystem::exists(myDirectory / "cache/qv-help"));
}

TEST(IndexCacheFormat, ReadsBackWhatItWritesAndRefusesAnyCut) {
    std::map<std::string, PageToCache, std::less<>> pages;
    pages["a.html"] = {{1, 2, 3, 4, false}, "alpha", "alpha"};
    pages["sub/b.html"] = {{5, 6, 7, -8, false}, "Bravo é", "bravo e"};
    const auto bytes = serializeIndexCache("key", pages);
    const auto read = parseIndexCache(bytes, "key");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ(read->at("sub/b.html").text, "Bravo é");
    EXPECT_EQ(read->at("sub/b.html").identity, (qv::core::FileIdentity{5, 6, 7, -8, false}));
    EXPECT_FALSE(parseIndexCache(bytes, "other key"));
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(parseIndexCache(std::string_view(bytes).substr(0, size), "key")) << size;
}

// The file is written a mebibyte at a time, each hashed as one of the checksum's chunks on the way:
// whatever its length against those chunks (one short of, on, and past a boundary), the file
// written to disk is the one serialized whole, its checksum the one the reader computes on any
// number of threads, and a reader that gives back the mapping's pages as it goes reads it the same.
TEST(IndexCacheFormat, WrittenAsItIsSerializedWhateverItsLengthAgainstTheChunks) {
    testsupport::TempDirectory directory;
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::optional<std::string> cacheHome = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_CACHE_HOME", directory.path().c_str(), 1);
    const std::unique_ptr<void, std::function<void(void*)>> restore(&directory, [&cacheHome](void*) {
        if (cacheHome) ::setenv("XDG_CACHE_HOME", cacheHome->c_str(), 1);
        else ::unsetenv("XDG_CACHE_HOME");
    });
    constexpr std::size_t mebibyte = std::size_t{1} << 20;
    const auto pagesOfLength = [](std::size_t length) {
        PagesToCache pages;
        static std::string text;
        text.assign(length, 'x');
        pages["a.html"] = {{1, 2, 3, 4, false}, "alpha", "alpha"};
        pages["b.html"] = {{5, 6, 7, 8, false}, text, "bravo"};
        return pages;
    };
    const auto base = serializeIndexCache("key", pagesOfLength(0)).size() - 8;
    for (const std::size_t body : {mebibyte - 8, mebibyte, mebibyte + 8, 2 * mebibyte}) {
        SCOPED_TRACE(body);
        const auto pages = pagesOfLength(body - base);
        const auto whole = serializeIndexCache("key", pages);
        ASSERT_EQ(whole.size(), body + 8);
        std::uint64_t stored;
        std::memcpy(&stored, whole.data() + body, 8);
        EXPECT_EQ(stored, indexCacheChecksum(std::string_view(whole).substr(0, body), 1));
        EXPECT_EQ(stored, indexCacheChecksum(std::string_view(whole).substr(0, body), 3));

        ASSERT_TRUE(IndexCacheFile::write("key", pages, nullptr));
        const auto file = IndexCacheFile::open("key");
        ASSERT_EQ(file->bytes().size(), whole.size());
        EXPECT_TRUE(file->bytes() == whole);
        std::atomic<std::size_t> given{0};  // told on the hashing threads
        const auto kept = parseKeptIndex(file->bytes(), "key", 3, [&](std::string_view done) {
            EXPECT_GE(done.data(), file->bytes().data());
            EXPECT_LE(done.data() + done.size(), file->bytes().data() + file->bytes().size());
            given += done.size();
            file->release(done);
        });
        ASSERT_TRUE(kept);
        EXPECT_GE(given, body);  // every byte hashed, and the pages walked
        EXPECT_EQ(kept->pages.at("b.html").text.size(), body - base);
        EXPECT_EQ(kept->pages.at("b.html").text.find_first_not_of('x'), std::string_view::npos);
        EXPECT_TRUE(file->bytes() == whole);
    }
}

}  // namespace
}  // namespace qv::help::test
