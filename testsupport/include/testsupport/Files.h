#pragma once

// Whole-file reads and writes and a few facts about files, for tests.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::testsupport {

// Writes the bytes into path, replacing what was there; throws std::runtime_error on failure.
void writeFile(const std::string& path, std::string_view bytes);
void writeFile(const std::string& path, std::span<const std::uint8_t> bytes);
// The whole file; throws std::runtime_error when it cannot be read.
std::string readFile(const std::string& path);
std::vector<std::uint8_t> readBytes(const std::string& path);
// Allocated 512-byte blocks of the file, as lstat tells them.
long long blocksOf(const std::string& path);
// The names in a directory (without "." and ".."), in the order the file system lists them.
std::vector<std::string> namesInReadOrder(const std::string& directory);
// The bytes of a text, for interfaces that take raw bytes.
std::vector<std::uint8_t> bytesOf(std::string_view text);
// Reproducible incompressible test data: size bytes from a generator seeded with seed.
std::vector<std::uint8_t> randomBytes(std::size_t size, std::uint32_t seed);
// Makes every missing directory of path (mode 0755); true when path is a directory afterwards.
bool makeDirectories(const std::string& path);

}  // namespace qv::testsupport
