#include "ScriptLiteral.h"

#include "qv/foundation/JSON.h"

namespace qv::app {

std::string scriptLiteral(const std::string& text) {
    // JSON writers take a container: the array's one element is the literal.
    const std::string array =
        foundation::writeJSONString(core::Value(core::Array{core::Value(text)})).value_or("[\"\"]");
    return array.substr(1, array.size() - 2);
}

}  // namespace qv::app
