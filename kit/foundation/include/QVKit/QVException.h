#pragma once

// The exception form the application raises: a three-line reason
// ("Error: ...", "at: file:line", "because: ...") and an error code.
// Description templates are checked against their arguments while compiling
// (qv/core/CheckedFormat.h: "%@" takes a qv::core::Value or a pointer to one).

#include <QVKit/QVKitExport.h>

#include <qv/core/CheckedFormat.h>
#include <qv/core/Error.h>
#include <qv/core/Exception.h>

#include <cstdint>
#include <string>

namespace qv::kit {

class QVKIT_EXPORT QVException : public qv::core::Exception {
public:
    QVException(std::string reason, std::int64_t errorCode);

    // "because:" shows the reason as given.
    template <class... Arguments>
    static QVException exceptionAtLineWithReason(int line, const char* file, const std::string& reason,
                                                 qv::core::CheckedFormat<Arguments...> descriptionFormat,
                                                 const Arguments&... arguments) {
        return withDescription(line, file, reason, 0, qv::core::formatChecked(descriptionFormat, arguments...));
    }
    // "because:" shows the error's failure reason ("(null)" for no error); the code is the error's.
    template <class... Arguments>
    static QVException exceptionAtLineWithError(int line, const char* file, const qv::core::Error* error,
                                                qv::core::CheckedFormat<Arguments...> descriptionFormat,
                                                const Arguments&... arguments) {
        return withDescription(line, file, failureReasonOf(error), error ? error->code() : 0,
                               qv::core::formatChecked(descriptionFormat, arguments...));
    }
    // "because:" shows the system's text for the error number; the code is that number.
    template <class... Arguments>
    static QVException exceptionAtLineWithErrorCode(int line, const char* file, int code,
                                                    qv::core::CheckedFormat<Arguments...> descriptionFormat,
                                                    const Arguments&... arguments) {
        return withDescription(line, file, errorNumberText(code), code,
                               qv::core::formatChecked(descriptionFormat, arguments...));
    }

    std::int64_t errorCode() const { return myErrorCode; }
    void setErrorCode(std::int64_t code) { myErrorCode = code; }

    // An error record of the whole reason text and the code (-1 when the code is 0).
    qv::core::Error error() const;

private:
    // What the builders share once the description is formatted.
    static QVException withDescription(int line, const char* file, const std::string& because, std::int64_t code,
                                       const std::string& description);
    static std::string failureReasonOf(const qv::core::Error* error);
    static std::string errorNumberText(int code);

    std::int64_t myErrorCode = 0;
};

}  // namespace qv::kit
