// The block-wise byte search against std::string_view::find on texts where near misses are
// everywhere: a two-letter alphabet, every needle length up to past one block, every start.
#include "ByteSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace qv::help {
namespace {

TEST(ByteSearch, AgreesWithFindForEveryLengthAndStart) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> letter(0, 1);
    for (int round = 0; round < 40; ++round) {
        std::string text(static_cast<std::size_t>(round * 7 + 1), 'a');
        for (auto& c : text) c = letter(random) ? 'a' : 'b';
        for (std::size_t length = 0; length <= 20; ++length) {
            std::string needle(length, 'a');
            for (auto& c : needle) c = letter(random) ? 'a' : 'b';
            for (std::size_t from = 0; from <= text.size() + 1; ++from) {
                const auto expected = std::string_view(text).find(needle, from);
                ASSERT_EQ(findBytes(text, needle, from), expected == std::string_view::npos ? text.size() : expected)
                    << "text " << text << " needle " << needle << " from " << from;
            }
        }
    }
}

}  // namespace
}  // namespace qv::help
