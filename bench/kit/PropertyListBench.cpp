// readPropertyListData on 1 MiB binary and XML property lists against libplist's own parsers.
// The kit's figure includes building its Value tree, which libplist's plist_t is not.
#include <QVKit/QVStructuredData.h>

#include <benchmark/benchmark.h>

#include <plist/plist.h>

#include <string>
#include <vector>

namespace {

// Times two property list readers on identical bytes, once per encoding. A synthetic array of
// records is built with libplist, serialised, and regrown until it reaches the target size; the
// result is kept in function-level statics that the kit and libplist bodies both borrow. The
// bodies fetch the sample before their loop, so building it is not timed, and they report
// throughput from its byte count.
enum class Encoding { XML, Binary };

// Each record mixes a string, integer, real, boolean and data value. Containers take ownership of
// what is added, so the caller frees the whole tree by freeing the returned root.
plist_t sampleList(int records) {
    plist_t root = plist_new_array();
    const char bytes[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int index = 0; index < records; ++index) {
        plist_t record = plist_new_dict();
        plist_dict_set_item(record, "name", plist_new_string(("record number " + std::to_string(index)).c_str()));
        plist_dict_set_item(record, "size", plist_new_uint(static_cast<uint64_t>(index) * 4096));
        plist_dict_set_item(record, "ratio", plist_new_real(index / 7.0));
        plist_dict_set_item(record, "enabled", plist_new_bool(index % 2));
        plist_dict_set_item(record, "digest", plist_new_data(bytes, sizeof bytes));
        plist_array_append_item(root, record);
    }
    return root;
}

std::vector<std::uint8_t> encoded(plist_t list, Encoding encoding) {
    char* text = nullptr;
    uint32_t length = 0;
    encoding == Encoding::XML ? plist_to_xml(list, &text, &length) : plist_to_bin(list, &text, &length);
    // The vector takes a copy, because libplist owns the allocation behind text and it is released
    // next with the function matching the encoding.
    std::vector<std::uint8_t> bytes(text, text + length);
    encoding == Encoding::XML ? plist_to_xml_free(text) : plist_to_bin_free(text);
    return bytes;
}

// About 1 MiB (just over) of the given encoding.
const std::vector<std::uint8_t>& oneMebibyte(Encoding encoding) {
    static const auto make = [](Encoding which) {
        int records = 256;
        for (;;) {
            plist_t list = sampleList(records);
            auto bytes = encoded(list, which);
            plist_free(list);
            if (bytes.size() >= (1u << 20)) return bytes;
            // Scales the count by the shortfall plus 2 percent. If 256 records gave 65536 bytes,
            // the ratio is 16 and the next try uses 4178. The ratio is above 1 here, so the count
            // rises on every pass.
            records = static_cast<int>(records * (double(1u << 20) / bytes.size()) * 1.02) + 1;
        }
    };
    // The first call builds both samples, whichever encoding was asked for; later calls return
    // references to the same vectors.
    static const auto xml = make(Encoding::XML);
    static const auto binary = make(Encoding::Binary);
    return encoding == Encoding::XML ? xml : binary;
}

void kitRead(benchmark::State& state, Encoding encoding) {
    const auto& bytes = oneMebibyte(encoding);
    // Checks once, before timing, that the sample reads as an array, so that failed reads are not
    // timed.
    if (!qv::kit::readPropertyListData(bytes, qv::kit::Kind::Array))
        state.SkipWithError("the kit could not read the sample");
    for (auto _ : state) benchmark::DoNotOptimize(qv::kit::readPropertyListData(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void libplistRead(benchmark::State& state, Encoding encoding) {
    const auto& bytes = oneMebibyte(encoding);
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    for (auto _ : state) {
        plist_t list = nullptr;
        encoding == Encoding::XML ? plist_from_xml(text, static_cast<uint32_t>(bytes.size()), &list)
                                  : plist_from_bin(text, static_cast<uint32_t>(bytes.size()), &list);
        benchmark::DoNotOptimize(list);
        // Freeing inside the loop keeps memory flat and counts teardown, just as the kit's
        // temporary result is destroyed on each pass.
        plist_free(list);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// The captured argument picks the encoding, and Name replaces the generated name so results group
// by encoding, then by reader.
BENCHMARK_CAPTURE(kitRead, xml, Encoding::XML)->Name("plist/xml/kit")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(libplistRead, xml, Encoding::XML)->Name("plist/xml/libplist")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kitRead, binary, Encoding::Binary)->Name("plist/binary/kit")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(libplistRead, binary, Encoding::Binary)->Name("plist/binary/libplist")->Unit(benchmark::kMillisecond);

}  // namespace
