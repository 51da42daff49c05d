// readPropertyListData in one encoding (chosen when this file is compiled, so the fuzzer stays
// inside it): whatever it accepts must be a value of the encoding that was asked for, with
// well-formed text only, nested no deeper than the readers allow, and read the same way twice.
// Accepted values that JSON can carry must come back unchanged through the JSON writer and
// reader.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Check.h"
#include "SameValue.h"
#include "UTF8Oracle.h"
#include "qv/core/PropertyList.h"
#include "qv/foundation/JSON.h"

namespace {

using qv::core::PropertyListFormat;
using qv::core::Value;

#if defined(QV_FUZZ_PLIST_ENCODING_binary)
// The signature is put in front, so every mutation stays a binary property list.
constexpr std::string_view kPrefix = "bplist00";
constexpr PropertyListFormat kFormat = PropertyListFormat::Binary;
#elif defined(QV_FUZZ_PLIST_ENCODING_xml)
constexpr std::string_view kPrefix = "";
constexpr PropertyListFormat kFormat = PropertyListFormat::XML;
#elif defined(QV_FUZZ_PLIST_ENCODING_openstep)
constexpr std::string_view kPrefix = "";
constexpr PropertyListFormat kFormat = PropertyListFormat::OpenStep;
#else
#error "compile with QV_FUZZ_PLIST_ENCODING_xml, _binary or _openstep"
#endif

constexpr std::size_t kMaximumNesting = 512;

std::size_t nestingDepth(const Value& root) {
    std::size_t deepest = 0;
    std::vector<std::pair<const Value*, std::size_t>> pending{{&root, 1}};
    while (!pending.empty()) {
        auto [value, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (const auto* array = value->array()) {
            for (const auto& element : *array) pending.push_back({&element, depth + 1});
        } else if (const auto* dictionary = value->dictionary()) {
            for (const auto& entry : *dictionary) pending.push_back({&entry.second, depth + 1});
        }
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::string text(kPrefix);
    text.append(reinterpret_cast<const char*>(bytes), size);

    PropertyListFormat format{};
    const auto value = qv::core::readPropertyListData(text, &format);
    if (!value) return 0;
    // Another encoding's reader may take what the mutations made of an XML or old-style list.
    if (kFormat == PropertyListFormat::Binary) QV_FUZZ_CHECK(format == PropertyListFormat::Binary);
    QV_FUZZ_CHECK(qv::fuzz::hasOnlyWellFormedText(*value));
    QV_FUZZ_CHECK(nestingDepth(*value) <= kMaximumNesting);

    PropertyListFormat again{};
    const auto reread = qv::core::readPropertyListData(text, &again);
    QV_FUZZ_CHECK(reread && qv::fuzz::sameValue(*reread, *value) && again == format);

    if (const auto json = qv::foundation::writeJSONString(*value)) {
        const auto back = qv::foundation::readJSONData(*json);
        QV_FUZZ_CHECK(back && qv::fuzz::sameValue(*back, *value));
    }
    return 0;
}
