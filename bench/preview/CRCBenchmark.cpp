// CRC32 (the plug-in's QVCRC32) against zlib's crc32 over the same buffer, and the
// byte-at-a-time table loop the checksum is defined by, for scale.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>

#include "qv/compression/CRC32.h"
#include "support/ReferenceChecksum.h"

namespace {

const qv::core::Data& buffer() {
    static const qv::core::Data bytes = [] {
        qv::core::Data data(64u << 20);
        std::mt19937 generator(1);
        for (auto& byte : data) byte = static_cast<std::uint8_t>(generator());
        return data;
    }();
    return bytes;
}
// Made before main, so that no benchmark's first iteration pays for filling it.
[[maybe_unused]] const qv::core::Data& kFilledBeforeMain = buffer();

void QVCRC32AddData(benchmark::State& state) {
    for (auto _ : state) {
        qv::compression::CRC32 crc;
        crc.addData(buffer());
        benchmark::DoNotOptimize(crc.value());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer().size()));
}

void ZlibCRC32(benchmark::State& state) {
    for (auto _ : state) {
        uLong crc = crc32(0, nullptr, 0);
        crc = crc32_z(crc, buffer().data(), buffer().size());
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer().size()));
}

void TableLoopCRC32(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(qv::compression::testing::referenceCRC32(buffer()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer().size()));
}

}  // namespace

BENCHMARK(QVCRC32AddData)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCRC32)->Unit(benchmark::kMillisecond);
BENCHMARK(TableLoopCRC32)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
