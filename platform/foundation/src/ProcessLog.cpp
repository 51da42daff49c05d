#include "foundation/ProcessLog.h"
namespace foundation {
void logMessage(std::string_view) {}
void logv(const char*, va_list) {}
int setLogFileDescriptor(int) { return 2; }
std::string logHeader() { return {}; }
}
