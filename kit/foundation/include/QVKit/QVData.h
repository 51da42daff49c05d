#pragma once

// Operations the kit adds to byte buffers: moving them through file descriptors in
// 16384-byte chunks, and reading hex text.

#include <QVKit/QVKitExport.h>

#include <qv/core/Value.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qv::kit {

inline constexpr std::size_t fileDescriptorChunkSize = 16384;

// Writes every byte, a chunk at a time, continuing after partial writes; false as soon as a
// write fails. True at once for no bytes.
QVKIT_EXPORT bool writeToFileDescriptor(std::span<const std::uint8_t> bytes, int descriptor);
// One read of up to a chunk; none at end of file or on a read error.
QVKIT_EXPORT std::optional<qv::core::Data> dataFromFileDescriptor(int descriptor);
// Copies input to output chunk by chunk until input ends; output failures are not fatal.
// Gives the number of bytes read.
QVKIT_EXPORT std::uint64_t pipeFromFileDescriptor(int input, int output);

// One byte per pair of hex digits (either case); none for an odd length or any pair that is
// not two hex digits. "" gives no bytes.
QVKIT_EXPORT std::optional<qv::core::Data> dataFromHexString(const std::string& text);

}  // namespace qv::kit
