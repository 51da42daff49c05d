#include "qv/web/WebEngine.h"

namespace qv::web {

WebEngine::~WebEngine() = default;

}  // namespace qv::web
