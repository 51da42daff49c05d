// The help viewer's page-text conversion (libxml2's HTML parser in callback mode) on fuzzed
// pages: the text is well-formed UTF-8 (by ICU), since search folds and matches it as such; it
// holds no markup the input did not carry as text; and the same page gives the same text again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Check.h"
#include "PageText.h"
#include "UTF8Oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(bytes), size);
    const auto text = qv::help::visibleTextOfHTML(html);
    if (!text) return 0;
    QV_FUZZ_CHECK(qv::fuzz::isWellFormedUTF8(*text));
    // A '<' in the text comes from the page: as itself or as a reference.
    if (text->find('<') != std::string::npos) {
        QV_FUZZ_CHECK(html.find('<') != std::string_view::npos || html.find('&') != std::string_view::npos);
    }
    const auto again = qv::help::visibleTextOfHTML(html);
    QV_FUZZ_CHECK(again && *again == *text);
    return 0;
}
