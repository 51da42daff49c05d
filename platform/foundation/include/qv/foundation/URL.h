#pragma once

#include "qv/foundation/Export.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv::foundation {

// An absolute URL, parsed and printed by GLib's URI implementation. The
// parts are kept as parsed; the absolute text is the normalised form.
class QV_FOUNDATION_EXPORT URL {
public:
    // Parses an absolute URL ("scheme:..."); none when the text is not one.
    static std::optional<URL> URLWithString(std::string_view text);
    // Resolves text (absolute or relative) against base; none when it fails.
    static std::optional<URL> URLWithString(std::string_view text, const URL& base);
    // A "file://" URL for a local path. A relative path is taken from the
    // current directory; characters that need it are percent-encoded (a NUL
    // byte too, so such a URL has no filePath()).
    // isDirectory adds a trailing "/" when the path lacks one.
    static URL fileURLWithPath(std::string_view path, bool isDirectory = false);
    // Text percent-encoded to stand as one component of a URL (a path segment, a query
    // parameter, a mail header): every byte but the unreserved characters (letters, digits,
    // "-", ".", "_", "~") becomes "%XX" in upper-case hex. So "/", "%", "?", "#", "&", "=",
    // a NUL and each byte outside ASCII (valid UTF-8 or not) are encoded, and the result can
    // neither end its component nor start another; it decodes back to text.
    static std::string percentEncoded(std::string_view text);

    const std::string& absoluteString() const { return myAbsoluteString; }
    const std::string& scheme() const { return myScheme; }  // lower case
    // The scheme as the text it was made from spelled it ("QVTP" of "QVTP://x"); URLs made
    // otherwise, and those derived from one, spell it in lower case.
    const std::string& writtenScheme() const { return myWrittenScheme.empty() ? myScheme : myWrittenScheme; }
    const std::optional<std::string>& host() const { return myHost; }
    std::optional<int> port() const { return myPort; }
    std::string path() const;                                                  // percent-decoded
    const std::optional<std::string>& query() const { return myQuery; }        // as written
    const std::optional<std::string>& fragment() const { return myFragment; }  // as written

    bool isFileURL() const { return myScheme == "file"; }
    // The local path of a file URL (decoded, no trailing "/" except for "/");
    // none for other schemes, for a host other than "" or "localhost", and for
    // a path with a broken escape or an escaped NUL ("%00").
    std::optional<std::string> filePath() const;

    // The last component of the decoded path ("/" for the root, "" for none);
    // a trailing "/" is ignored, as for paths.
    std::string lastPathComponent() const;
    // The path extension of the last component ("" when there is none).
    std::string pathExtension() const;

    // A copy with component appended to the path (encoded as needed); query
    // and fragment are dropped.
    URL URLByAppendingPathComponent(std::string_view component) const;
    // A copy without the last path component, ending with "/".
    URL URLByDeletingLastPathComponent() const;
    // A copy without the fragment.
    URL URLByDeletingFragment() const;

    // Equal when the absolute texts are equal (fragment included).
    friend bool operator==(const URL& left, const URL& right) {
        return left.myAbsoluteString == right.myAbsoluteString;
    }

private:
    URL() = default;
    static std::optional<URL> fromParsed(void* parsedUri);  // takes a GUri*
    // A copy with the given encoded path, query and fragment.
    URL withParts(const std::string& encodedPath, const std::optional<std::string>& query,
                  const std::optional<std::string>& fragment) const;

    std::string myAbsoluteString;
    std::string myScheme;
    std::string myWrittenScheme;  // empty: as myScheme
    std::optional<std::string> myHost;
    std::optional<int> myPort;
    std::string myEncodedPath;
    std::optional<std::string> myQuery;
    std::optional<std::string> myFragment;
};

}  // namespace qv::foundation
