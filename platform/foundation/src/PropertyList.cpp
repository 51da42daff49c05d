/*
 * Each reading function ignores its input, returns no value and leaves the format pointer's target
 * unwritten.
 */
#include "foundation/PropertyList.h"
namespace foundation {
std::optional<Value> readPropertyListData(std::span<const std::uint8_t>, PropertyListFormat*) { return std::nullopt; }
std::optional<Value> readPropertyListData(std::string_view, PropertyListFormat*) { return std::nullopt; }
std::optional<Value> readPropertyListFile(const std::string&, PropertyListFormat*) { return std::nullopt; }
}
