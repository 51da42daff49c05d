/*
 * Detects which of three property-list forms some bytes are in and hands them to the matching
 * reader. The binary signature is tested first, then the usual openings of XML, and whatever is
 * left goes to the old text parser. The file and byte-span versions both end in the string-view
 * version, so detection happens in one place.
 */
#include "qv/core/PropertyList.h"

#include <cerrno>
#include <limits>

#include "qv/core/FileIO.h"
#include "qv/core/Format.h"

#include "BinaryPropertyList.h"
#include "OpenStepPropertyList.h"
#include "XMLPropertyList.h"

namespace qv::core {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Leaves out a UTF-8 byte-order mark and leading white space.
std::string_view withoutLeadingSpace(std::string_view text) {
    if (startsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// Only the opening is examined, so a true result does not mean the XML is well formed.
bool looksLikeXML(std::string_view text) {
    const std::string_view start = withoutLeadingSpace(text);
    return startsWith(start, "<?xml") || startsWith(start, "<plist") || startsWith(start, "<!DOCTYPE");
}

}  // namespace

std::optional<Value> readPropertyListData(std::string_view bytes, PropertyListFormat* format) {
    // Empty input, and input whose length does not fit in 32 bits, is refused before a reader sees
    // it.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    PropertyListFormat found;
    std::optional<Value> value;
    if (startsWith(bytes, "bplist00")) {
        found = PropertyListFormat::Binary;
        value = detail::readBinaryPropertyList(bytes);
    } else if (looksLikeXML(bytes)) {
        found = PropertyListFormat::XML;
        value = detail::readXMLPropertyList(bytes);
    } else {
        found = PropertyListFormat::OpenStep;
        value = detail::parseOpenStepPropertyList(bytes);
    }
    // The caller's format is written only on success and keeps its old value otherwise.
    if (value && format) *format = found;
    return value;
}

std::optional<Value> readPropertyListData(std::span<const std::uint8_t> bytes, PropertyListFormat* format) {
    return readPropertyListData(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), format);
}

Result<Value> readPropertyListFile(const std::string& path, PropertyListFormat* format) {
    auto bytes = readTextFile(path);
    if (!bytes) return failure(std::move(bytes.error()));
    auto value = readPropertyListData(std::string_view(*bytes), format);
    if (!value) return failure(POSIXErrorDomain, EINVAL, core::format("%@ is not a property list", path));
    return std::move(*value);
}

}  // namespace qv::core
