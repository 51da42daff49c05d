#pragma once

// A filter in front of the search over the folded page texts: for every page, which hashed
// byte trigrams of its folded text occur, kept as one bitmap over the pages per hash value
// (bit-sliced signatures). A term's candidates are the pages whose bitmaps hold all of the
// term's trigrams; a page that contains the term is always among them, so verifying each
// candidate against its text gives exactly the pages a full scan finds, in the same order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qv::help {

class TrigramSignatures {
public:
    TrigramSignatures() = default;
    // Moved, never copied: the view may point into the owned rows.
    TrigramSignatures(TrigramSignatures&&) = default;
    TrigramSignatures& operator=(TrigramSignatures&&) = default;
    TrigramSignatures(const TrigramSignatures&) = delete;
    TrigramSignatures& operator=(const TrigramSignatures&) = delete;
    // texts: the pages' folded texts one after another, each ended by a NUL; starts: where each
    // page's text starts. Built on up to workers threads.
    TrigramSignatures(std::string_view texts, const std::vector<std::size_t>& starts, unsigned workers);
    // The same over the pages' folded texts where each lies (each without its NUL); done, when
    // given, is told of the bytes each run of pages spans once they are hashed (on any thread).
    TrigramSignatures(const std::vector<std::string_view>& pages, unsigned workers,
                      const std::function<void(std::string_view)>& done = {});
    // Signatures kept from an earlier build over the same texts, used where they lie (the caller
    // keeps rows alive); none when the shape does not fit rows.
    static std::optional<TrigramSignatures> kept(unsigned hashBits, std::size_t pages, std::span<const std::uint64_t> rows);

    // The ordinals of the pages that may contain term, ascending; none when the filter cannot
    // judge the term (shorter than three bytes, or holding a NUL): then every page may.
    std::optional<std::vector<std::size_t>> candidates(std::string_view term) const;

    std::size_t byteSize() const { return myView.size() * sizeof(std::uint64_t); }
    unsigned hashBits() const { return myHashBits; }
    std::size_t pages() const { return myPages; }
    std::span<const std::uint64_t> rows() const { return myView; }

private:
    std::size_t row(std::uint32_t trigram) const;

    unsigned myHashBits = 0;     // 2^bits rows
    std::size_t myWords = 0;     // 64-bit words per row: one bit a page
    std::size_t myPages = 0;
    std::vector<std::uint64_t> myRows;
    std::span<const std::uint64_t> myView;  // myRows, or kept rows
};

}  // namespace qv::help
