#include "SystemErrorText.h"

#include <cerrno>
#include <cstddef>

// The XSI form reports an unknown number as EINVAL instead of writing a text of its own.
extern "C" int __xpg_strerror_r(int number, char* buffer, std::size_t size);

namespace qv::kit {

std::string systemErrorText(int number) {
    char text[1024];
    if (__xpg_strerror_r(number, text, sizeof text) == EINVAL) return "Unknown error";
    return text;
}

}  // namespace qv::kit
