/*
 * Reads the arguments in one pass, collecting options into the request and everything else as
 * positional paths, and checks only at the end that a size and exactly two paths were given.
 */
#include "ThumbnailRequest.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace qv::thumbnailer {
namespace {

std::optional<int> parseSize(std::string_view text) {
    int size = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), size);
    // The whole text must be the number: "128px" stops at the "p" and is refused, as are an empty
    // text and a value too large for int.
    if (failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (size < kMinimumSize || size > kMaximumSize) return std::nullopt;
    return size;
}

}  // namespace

std::optional<ThumbnailRequest> parseThumbnailRequest(std::span<char* const> arguments) {
    ThumbnailRequest request;
    std::vector<std::string_view> positional;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument(arguments[i]);
        // An option that comes last without its value falls through to the "-" branch and is
        // refused.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "-s" && hasValue) {
            const auto size = parseSize(arguments[++i]);
            if (!size) return std::nullopt;
            request.size = *size;
        } else if (argument == "--bundle" && hasValue) {
            request.bundlePath = arguments[++i];
        } else if (argument == "--") {
            for (++i; i < arguments.size(); ++i) positional.emplace_back(arguments[i]);
        } else if (argument.starts_with('-') && argument.size() > 1) {
            return std::nullopt;
        } else {
            positional.push_back(argument);
        }
    }
    // Zero can only mean that -s was absent, as parseSize accepts nothing below kMinimumSize.
    if (request.size == 0 || positional.size() != 2) return std::nullopt;
    request.reportPath = positional[0];
    request.outputPath = positional[1];
    return request;
}

}  // namespace qv::thumbnailer
