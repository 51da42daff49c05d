#include "qv/core/PropertyList.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <memory>

#include "BinaryPropertyList.h"
#include "NestingCheck.h"
#include "qv/core/NestingLimit.h"
#include "OpenStepPropertyList.h"

namespace qv::core {
namespace {

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
};
using Iterator = std::unique_ptr<void, FreeDeleter>;

bool convertNode(plist_t node, int depth, Value& out);

// Arrays are walked with an iterator: arrays read from binary data carry no
// index, so looking items up by position would be quadratic. Items are
// converted in place, so no Value is moved on the way up.
bool convertArray(plist_t node, int depth, Value& out) {
    plist_array_iter rawIterator = nullptr;
    plist_array_new_iter(node, &rawIterator);
    const Iterator iterator(rawIterator);
    if (!iterator) return false;
    Array items;
    items.reserve(plist_array_get_size(node));
    for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(node, rawIterator, &item);
        if (!item) break;
        if (!convertNode(item, depth + 1, items.emplace_back())) return false;
    }
    out = Value(std::move(items));
    return true;
}

// A repeated key keeps its last value.
bool convertDictionary(plist_t node, int depth, Value& out) {
    plist_dict_iter rawIterator = nullptr;
    plist_dict_new_iter(node, &rawIterator);
    const Iterator iterator(rawIterator);
    if (!iterator) return false;
    Dictionary entries;
    for (;;) {
        char* rawKey = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, rawIterator, &rawKey, &item);
        const std::unique_ptr<char, FreeDeleter> key(rawKey);
        if (!item) break;
        if (!key) return false;
        auto entry = entries.try_emplace(key.get()).first;
        if (!convertNode(item, depth + 1, entry->second)) return false;
    }
    out = Value(std::move(entries));
    return true;
}

bool convertNode(plist_t node, int depth, Value& out) {
    if (!node || depth >= detail::maximumNestingDepth) return false;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            out = Value(flag != 0);
            return true;
        }
        case PLIST_UINT: {
            // Stored as 64 bits; negative integers come back in two's complement.
            uint64_t number = 0;
            plist_get_uint_val(node, &number);
            out = Value(static_cast<std::int64_t>(number));
            return true;
        }
        case PLIST_REAL: {
            double number = 0;
            plist_get_real_val(node, &number);
            out = Value(number);
            return true;
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            out = Value(text ? std::string(text, length) : std::string());
            return true;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            const auto* start = reinterpret_cast<const std::uint8_t*>(bytes);
            out = Value(bytes ? Data(start, start + length) : Data{});
            return true;
        }
        case PLIST_DATE: {
            int32_t seconds = 0, microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            out = Value(Date(seconds + microseconds / 1e6));
            return true;
        }
        case PLIST_ARRAY:
            return convertArray(node, depth, out);
        case PLIST_DICT:
            return convertDictionary(node, depth, out);
        case PLIST_UID: {
            // Keyed-archive references keep their usual shape.
            uint64_t uid = 0;
            plist_get_uid_val(node, &uid);
            out = Value(Dictionary{{"CF$UID", Value(static_cast<std::int64_t>(uid))}});
            return true;
        }
        default:
            return false;
    }
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Leaves out a UTF-8 byte-order mark and leading white space.
std::string_view withoutLeadingSpace(std::string_view text) {
    if (startsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

bool looksLikeXML(std::string_view text) {
    const std::string_view start = withoutLeadingSpace(text);
    return startsWith(start, "<?xml") || startsWith(start, "<plist") || startsWith(start, "<!DOCTYPE");
}

std::optional<Value> readXMLPropertyList(std::string_view text) {
    if (!detail::xmlPropertyListNestingIsAcceptable(text)) return std::nullopt;
    plist_t root = nullptr;
    plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &root);
    const PlistHandle owner(root);
    Value value;
    if (!convertNode(root, 0, value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Value> readPropertyListData(std::string_view bytes, PropertyListFormat* format) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    PropertyListFormat found;
    std::optional<Value> value;
    if (startsWith(bytes, "bplist00")) {
        // Read here rather than through libplist: the graph is checked in the
        // same walk that builds the Value, and no intermediate tree is made.
        found = PropertyListFormat::Binary;
        value = detail::readBinaryPropertyList(bytes);
    } else if (looksLikeXML(bytes)) {
        found = PropertyListFormat::XML;
        value = readXMLPropertyList(bytes);
    } else {
        found = PropertyListFormat::OpenStep;
        value = detail::parseOpenStepPropertyList(bytes);
    }
    if (value && format) *format = found;
    return value;
}

std::optional<Value> readPropertyListData(std::span<const std::uint8_t> bytes, PropertyListFormat* format) {
    return readPropertyListData(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), format);
}

std::optional<Value> readPropertyListFile(const std::string& path, PropertyListFormat* format) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    std::string bytes;
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && status.st_size > 0) bytes.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[16384];
    for (;;) {
        const ssize_t got = read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(descriptor);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    close(descriptor);
    return readPropertyListData(std::string_view(bytes), format);
}

}  // namespace qv::core
