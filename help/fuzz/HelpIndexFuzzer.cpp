// The help viewer's file-index reader on fuzzed index text, with a language folder of three
// pages: text that is not well-formed UTF-8 (by ICU) gives no block; every block names one of
// the pages, with a title and a description that are single lines of the input; a second
// reading gives the same blocks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Check.h"
#include "FileIndex.h"
#include "UTF8Oracle.h"

namespace {

constexpr std::string_view kPages[] = {"a.html", "sub/b.html", "c d.html"};

std::optional<std::string> findPage(std::string_view relative) {
    if (std::find(std::begin(kPages), std::end(kPages), relative) == std::end(kPages)) return std::nullopt;
    return "/book/" + std::string(relative);
}

bool sameBlocks(const std::vector<qv::help::FileIndexBlock>& a, const std::vector<qv::help::FileIndexBlock>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.page == y.page && x.title == y.title && x.description == y.description;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const auto blocks = qv::help::parseFileIndex(text, findPage);
    if (!qv::fuzz::isWellFormedUTF8(text)) QV_FUZZ_CHECK(blocks.empty());
    // A block needs at least its page line and the empty line that ends it.
    QV_FUZZ_CHECK(blocks.size() <= static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) / 2);
    for (const auto& block : blocks) {
        QV_FUZZ_CHECK(block.page.starts_with("/book/") && findPage(std::string_view(block.page).substr(6)));
        for (const auto* field : {&block.title, &block.description}) {
            QV_FUZZ_CHECK(field->find('\n') == std::string::npos);
            QV_FUZZ_CHECK(text.find(*field) != std::string_view::npos);
        }
    }
    QV_FUZZ_CHECK(sameBlocks(blocks, qv::help::parseFileIndex(text, findPage)));
    return 0;
}
