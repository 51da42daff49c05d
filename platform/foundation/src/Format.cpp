/*
 * Both functions return the format text itself; a null format gives an empty string.
 */
#include "foundation/Format.h"
namespace foundation {
std::string formatArguments(std::string_view format, std::span<const FormatArgument>) { return std::string(format); }
std::string formatV(const char* format, va_list) { return format ? format : ""; }
}
