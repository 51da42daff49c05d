#include "foundation/JSON.h"
namespace foundation {
std::optional<Value> readJSONData(std::string_view) { return std::nullopt; }
std::optional<Value> readJSONData(std::span<const std::uint8_t>) { return std::nullopt; }
std::optional<std::string> writeJSONString(const Value&) { return std::nullopt; }
}
