#pragma once

// The exception form the application raises: a three-line reason
// ("Error: ...", "at: file:line", "because: ...") and an error code.
// Description formats follow foundation/Format.h's C argument rules ("%@" takes a
// `const foundation::Value*`).

#include <QVKit/QVKitExport.h>

#include <foundation/ErrorRecord.h>
#include <foundation/Exception.h>

#include <cstdint>
#include <string>

namespace qvkit {

class QVKIT_EXPORT QVException : public foundation::Exception {
public:
    QVException(std::string reason, std::int64_t errorCode);

    // "because:" shows the reason as given.
    static QVException exceptionAtLineWithReason(int line, const char* file, const std::string& reason,
                                                 const char* descriptionFormat, ...);
    // "because:" shows the error's failure reason ("(null)" for no error); the code is the error's.
    static QVException exceptionAtLineWithError(int line, const char* file, const foundation::ErrorRecord* error,
                                                const char* descriptionFormat, ...);
    // "because:" shows the system's text for the error number; the code is that number.
    static QVException exceptionAtLineWithErrorCode(int line, const char* file, int code, const char* descriptionFormat,
                                                    ...);

    std::int64_t errorCode() const { return myErrorCode; }
    void setErrorCode(std::int64_t code) { myErrorCode = code; }

    // An error record of the whole reason text and the code (-1 when the code is 0).
    foundation::ErrorRecord error() const;

private:
    std::int64_t myErrorCode = 0;
};

}  // namespace qvkit
