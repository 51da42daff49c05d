/*
 * Settles empty and oversized needles first, then scans forward in SSE2 blocks with a bytewise
 * tail, or through memmem for one-byte needles and builds without SSE2; the text's size means no
 * match on every path.
 */
#include "ByteSearch.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::help {

std::size_t findBytes(std::string_view text, std::string_view needle, std::size_t from) {
    const std::size_t size = text.size();
    const std::size_t n = needle.size();
    if (n == 0) return from <= size ? from : size;
    // Testing from first keeps the subtraction from wrapping.
    if (from >= size || size - from < n) return size;
    const char* data = text.data();
#if defined(__SSE2__)
    if (n >= 2) {
        const __m128i first = _mm_set1_epi8(needle.front());
        const __m128i last = _mm_set1_epi8(needle.back());
        // With from 0, size 20 and n 3, one block covers starts 0 to 15 and the tail loop tries 16
        // and 17.
        std::size_t i = from;
        // Blocks of 16 candidate starts whose last byte stays inside the text.
        for (; i + n - 1 + 16 <= size; i += 16) {
            const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + n - 1));
            unsigned mask = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
            while (mask != 0) {
                const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
                // The lowest set bit is tried first, so the earliest match wins; n is at least 2
                // here, so n - 2 cannot wrap.
                if (std::memcmp(data + i + bit + 1, needle.data() + 1, n - 2) == 0) return i + bit;
                mask &= mask - 1;
            }
        }
        for (; i + n <= size; ++i) {
            if (data[i] == needle.front() && std::memcmp(data + i, needle.data(), n) == 0) return i;
        }
        return size;
    }
#endif
    const void* hit = ::memmem(data + from, size - from, needle.data(), n);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : size;
}

}  // namespace qv::help
