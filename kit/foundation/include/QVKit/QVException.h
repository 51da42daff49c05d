#pragma once

// The exception form the application raises: a three-line reason
// ("Error: ...", "at: file:line", "because: ...") and an error code.
// Description formats follow qv/core/Format.h's C argument rules ("%@" takes a
// `const qv::core::Value*`).

#include <QVKit/QVKitExport.h>

#include <qv/core/Error.h>
#include <qv/core/Exception.h>

#include <cstdint>
#include <string>

namespace qv::kit {

class QVKIT_EXPORT QVException : public qv::core::Exception {
public:
    QVException(std::string reason, std::int64_t errorCode);

    // "because:" shows the reason as given.
    static QVException exceptionAtLineWithReason(int line, const char* file, const std::string& reason,
                                                 const char* descriptionFormat, ...);
    // "because:" shows the error's failure reason ("(null)" for no error); the code is the error's.
    static QVException exceptionAtLineWithError(int line, const char* file, const qv::core::Error* error,
                                                const char* descriptionFormat, ...);
    // "because:" shows the system's text for the error number; the code is that number.
    static QVException exceptionAtLineWithErrorCode(int line, const char* file, int code, const char* descriptionFormat,
                                                    ...);

    std::int64_t errorCode() const { return myErrorCode; }
    void setErrorCode(std::int64_t code) { myErrorCode = code; }

    // An error record of the whole reason text and the code (-1 when the code is 0).
    qv::core::Error error() const;

private:
    std::int64_t myErrorCode = 0;
};

}  // namespace qv::kit
