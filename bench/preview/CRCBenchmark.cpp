// QVCRC32 against zlib's crc32 over the same buffer, and the byte-at-a-time table loop the
// checksum is defined by, for scale.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <array>
#include <random>

#include "compression/QVCRC32.h"

namespace {

const qv::preview::Bytes& buffer() {
  static const qv::preview::Bytes bytes = [] {
    qv::preview::Bytes data(64u << 20);
    std::mt19937 generator(1);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(generator());
    return data;
  }();
  return bytes;
}

void QVCRC32AddData(benchmark::State& state) {
  for (auto _ : state) {
    qv::preview::QVCRC32 crc;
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
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  for (auto _ : state) {
    std::uint32_t reg = 0xFFFFFFFFu;
    for (const std::uint8_t byte : buffer()) reg = (reg >> 8) ^ table[(reg ^ byte) & 0xFF];
    benchmark::DoNotOptimize(~reg);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer().size()));
}

}  // namespace

BENCHMARK(QVCRC32AddData)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCRC32)->Unit(benchmark::kMillisecond);
BENCHMARK(TableLoopCRC32)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
