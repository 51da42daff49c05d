#include "foundation/URL.h"
namespace foundation {
std::optional<URL> URL::URLWithString(std::string_view) { return std::nullopt; }
std::optional<URL> URL::URLWithString(std::string_view, const URL&) { return std::nullopt; }
URL URL::fileURLWithPath(std::string_view, bool) { return URL(); }
std::string URL::path() const { return {}; }
std::optional<std::string> URL::filePath() const { return std::nullopt; }
std::string URL::lastPathComponent() const { return {}; }
std::string URL::pathExtension() const { return {}; }
URL URL::URLByAppendingPathComponent(std::string_view) const { return *this; }
URL URL::URLByDeletingLastPathComponent() const { return *this; }
URL URL::URLByDeletingFragment() const { return *this; }
std::optional<URL> URL::fromParsed(void*) { return std::nullopt; }
}
