// readJSONData: whatever it accepts holds well-formed text only and survives the writer and the
// reader unchanged; the writer's text is itself a fixed point.

#include <cstddef>
#include <cstdint>
#include <span>

#include "Check.h"
#include "SameValue.h"
#include "UTF8Oracle.h"
#include "qv/foundation/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto value = qv::foundation::readJSONData(std::span<const std::uint8_t>(bytes, size));
    if (!value) return 0;
    QV_FUZZ_CHECK(qv::fuzz::hasOnlyWellFormedText(*value));

    // Reals that are not finite cannot come out of JSON text, so every value read can be written.
    const auto written = qv::foundation::writeJSONString(*value);
    QV_FUZZ_CHECK(written.has_value());
    const auto back = qv::foundation::readJSONData(*written);
    QV_FUZZ_CHECK(back && qv::fuzz::sameValue(*back, *value));
    const auto rewritten = qv::foundation::writeJSONString(*back);
    QV_FUZZ_CHECK(rewritten && *rewritten == *written);
    return 0;
}
