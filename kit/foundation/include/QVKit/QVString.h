#pragma once

// Operations the kit adds to strings (UTF-8). "/" is the path separator.

#include <QVKit/QVKitExport.h>

#include <cstddef>
#include <optional>
#include <string>

namespace qv::kit {

// A fresh UUID in its standard 36-character text form; none when the system cannot make one.
QVKIT_EXPORT std::optional<std::string> UUID();

// Equal ignoring case (full Unicode case folding) and composed or decomposed forms; false for
// a missing other.
QVKIT_EXPORT bool isSameAsString(const std::string& text, const std::optional<std::string>& other);
// Plain case-sensitive order. A missing or empty other sorts before everything.
QVKIT_EXPORT bool isLessThanString(const std::string& text, const std::optional<std::string>& other);
QVKIT_EXPORT bool isGreaterThanString(const std::string& text, const std::optional<std::string>& other);
// Plain case-sensitive search; false for a missing part.
QVKIT_EXPORT bool containsSubString(const std::string& text, const std::optional<std::string>& part);

// The text between a leading quote and a closing one of the same kind at the very end
// (double quotes first, then apostrophes); otherwise the text unchanged.
QVKIT_EXPORT std::string stringByRemovingQuotes(const std::string& text);
// "/" stays "/"; otherwise every trailing "/" goes ("//" gives "").
QVKIT_EXPORT std::string stringByDeletingLastPathSeparator(const std::string& path);
QVKIT_EXPORT std::string stringByCreatingDirectoryPath(const std::string& path);
QVKIT_EXPORT std::string stringByCreatingRelativePath(const std::string& path);
// Trailing separators removed, then the last path component ("/a/b/" gives "/a").
QVKIT_EXPORT std::string stringByCreatingParentPath(const std::string& path);
// The path without its last component: "/tmp/x" and "/tmp/x/" give "/tmp", "/tmp" gives "/",
// "x" gives "".
QVKIT_EXPORT std::string stringByDeletingLastPathComponent(const std::string& path);
// The part after the last "/", trailing separators aside: "/a/b/" gives "b", "/" gives "/".
QVKIT_EXPORT std::string lastPathComponent(const std::string& path);
// The text after the last "." of the last path component; "" when there is none.
QVKIT_EXPORT std::string pathExtension(const std::string& path);

// The first character in upper case, the rest in lower case.
QVKIT_EXPORT std::string stringByCreatingSentenceCaseString(const std::string& text);
// Without white space and line ends (Unicode White_Space) at either end.
QVKIT_EXPORT std::string trimmed(const std::string& text);
// Lines ended by "\n", "\r", "\r\n", U+0085, U+2028 or U+2029; a last line without an end
// counts, an end at the very end opens no further line. 0 for "".
QVKIT_EXPORT std::size_t lineCount(const std::string& text);

// The MIME type for the path's extension, from the system's type database, looked up once
// per extension per process: "text/css" for "css" and "application/octet-stream" for any
// other extension the database does not know, or no extension at all.
QVKIT_EXPORT std::string mimeTypeForPath(const std::string& path);

}  // namespace qv::kit
