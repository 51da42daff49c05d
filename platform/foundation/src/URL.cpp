/*
 * Parses, builds and edits URLs with GLib's GUri, keeping the path, query and fragment
 * percent-encoded. Every route ends in fromParsed(), which copies the parts out of a GUri and
 * releases it. The editing methods parse the absolute string again, build a new GUri with the
 * changed parts and send it down the same route. Text is encoded on its way into a path and
 * decoded only when path(), filePath() or the methods built on them read it.
 */
#include "qv/foundation/URL.h"

#include "qv/glib/GPointer.h"

namespace qv::foundation {

namespace {

// Parts stay percent-encoded as written, so printing gives back the text.
constexpr GUriFlags parseFlags = static_cast<GUriFlags>(G_URI_FLAGS_ENCODED);

using UriHandle = glib::GUniquePtr<GUri>;
using GText = glib::GUniquePtr<gchar>;

std::optional<std::string> optionalText(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

// None for a broken escape or an escaped NUL (GLib refuses both).
std::optional<std::string> strictlyDecoded(const std::string& encoded) {
    const GText text(g_uri_unescape_string(encoded.c_str(), nullptr));
    return text ? std::optional<std::string>(text.get()) : std::nullopt;
}

std::string decoded(const std::string& encoded) {
    return strictlyDecoded(encoded).value_or(encoded);  // a broken escape: keep as written
}

// Which bytes stand unencoded: the unreserved characters, and for a path also the
// sub-delimiters, ":", "@" and "/".
struct KeptBytes {
    bool kept[256] = {};
    constexpr explicit KeptBytes(std::string_view alsoKept) {
        for (int byte = 0; byte < 256; ++byte)
            kept[byte] = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                         byte == '-' || byte == '.' || byte == '_' || byte == '~';
        // The cast matters: UTF-8 bytes from 0x80 up would be negative indexes where char is
        // signed.
        for (const char c : alsoKept) kept[static_cast<unsigned char>(c)] = true;
    }
};
// Keeps no separators, so "a/b" becomes "a%2Fb"; PathBytes would leave that slash alone.
constexpr KeptBytes ComponentBytes("");
constexpr KeptBytes PathBytes(G_URI_RESERVED_CHARS_ALLOWED_IN_PATH);

// Every byte the table does not keep as "%XX", a NUL too: GLib's own escaping stops at one,
// which would leave a shorter text.
std::string encoded(std::string_view text, const KeptBytes& keep) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    // Sized for the worst case, three characters for each byte, and cut to the written length at
    // the end: "a b" reserves 9 and keeps the 5 of "a%20b".
    std::string result(text.size() * 3, '\0');
    char* out = result.data();
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (keep.kept[byte]) {
            *out++ = c;
        } else {
            *out++ = '%';
            *out++ = hexDigits[byte >> 4];
            *out++ = hexDigits[byte & 0xF];
        }
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

const char* orNull(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

// Trailing slashes do not count: "/a/b//" gives "b". A path of slashes alone gives "/", an empty
// one gives an empty string.
std::string lastComponentOf(std::string_view path) {
    if (path.empty()) return {};
    const std::size_t end = path.find_last_not_of('/');
    if (end == std::string_view::npos) return "/";
    const std::size_t slash = path.rfind('/', end);
    return std::string(path.substr(slash == std::string_view::npos ? 0 : slash + 1,
                                   end - (slash == std::string_view::npos ? 0 : slash + 1) + 1));
}

}  // namespace

// Takes over the caller's reference to the GUri, which the handle releases on return, so a caller
// that still needs it must pass an extra one. Null, as from a failed parse, gives none.
std::optional<URL> URL::fromParsed(void* parsedUri) {
    const UriHandle uri(static_cast<GUri*>(parsedUri));
    if (!uri) return std::nullopt;
    URL url;
    const GText text(g_uri_to_string(uri.get()));
    url.myAbsoluteString = text.get();
    // Lower-cased so that schemes compare equal however they were typed; the spelling in the text
    // is kept apart, in myWrittenScheme.
    const GText scheme(g_ascii_strdown(g_uri_get_scheme(uri.get()), -1));
    url.myScheme = scheme.get();
    url.myHost = optionalText(g_uri_get_host(uri.get()));
    // GLib reports -1 when the URL names no port, and myPort then stays unset.
    if (g_uri_get_port(uri.get()) >= 0) url.myPort = g_uri_get_port(uri.get());
    url.myEncodedPath = g_uri_get_path(uri.get());
    url.myQuery = optionalText(g_uri_get_query(uri.get()));
    url.myFragment = optionalText(g_uri_get_fragment(uri.get()));
    return url;
}

namespace {

// The scheme text takes as written ("QVTP" of "QVTP://x"); none when text has no scheme.
std::optional<std::string> writtenSchemeOf(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string scheme(text.substr(0, colon));
    // A colon alone proves no scheme: in the relative reference "a/b:c" it belongs to the path,
    // and GLib finds no scheme there.
    if (!g_uri_peek_scheme(std::string(text).c_str())) return std::nullopt;
    return scheme;
}

}  // namespace

std::optional<URL> URL::URLWithString(std::string_view text) {
    const std::string copy(text);
    std::optional<URL> url = fromParsed(g_uri_parse(copy.c_str(), parseFlags, nullptr));
    if (url) url->myWrittenScheme = writtenSchemeOf(text).value_or(url->myScheme);
    return url;
}

std::optional<URL> URL::URLWithString(std::string_view text, const URL& base) {
    const std::string copy(text);
    const UriHandle baseUri(g_uri_parse(base.myAbsoluteString.c_str(), parseFlags, nullptr));
    if (!baseUri) return std::nullopt;
    std::optional<URL> url = fromParsed(g_uri_parse_relative(baseUri.get(), copy.c_str(), parseFlags, nullptr));
    // A reference such as "../x" has no scheme of its own and takes the base's, in the base's
    // spelling; one with its own scheme keeps that.
    if (url) url->myWrittenScheme = writtenSchemeOf(text).value_or(base.writtenScheme());
    return url;
}

URL URL::fileURLWithPath(std::string_view path, bool isDirectory) {
    std::string absolute(path);
    // A relative path is resolved against the current directory at the time of the call, and an
    // empty one means that directory itself.
    if (absolute.empty() || absolute.front() != '/') {
        const GText current(g_get_current_dir());
        absolute = std::string(current.get()) + (absolute.empty() ? "" : "/" + absolute);
    }
    if (isDirectory && absolute.back() != '/') absolute += '/';
    // A NUL becomes %00, which filePath() refuses, so such a URL names no shorter path.
    const std::string escaped = encoded(absolute, PathBytes);
    const GText text(g_uri_join(parseFlags, "file", nullptr, "", -1, escaped.c_str(), nullptr, nullptr));
    // A path escaped this way always parses.
    return *fromParsed(g_uri_parse(text.get(), parseFlags, nullptr));
}

std::string URL::percentEncoded(std::string_view text) { return encoded(text, ComponentBytes); }

std::string URL::path() const { return decoded(myEncodedPath); }

std::optional<std::string> URL::filePath() const {
    // Only a URL of this machine names a local file: no host, an empty one or "localhost". Any
    // other host gives none.
    if (!isFileURL() || (myHost && !myHost->empty() && *myHost != "localhost")) return std::nullopt;
    // A path that does not decode cleanly names no file; an escaped NUL would name a shorter one.
    std::optional<std::string> decodedPath = strictlyDecoded(myEncodedPath);
    if (!decodedPath) return std::nullopt;
    std::string local = std::move(*decodedPath);
    while (local.size() > 1 && local.back() == '/') local.pop_back();
    // Trailing slashes are gone by now, except in the root itself, and an empty path counts as the
    // root.
    return local.empty() ? std::string("/") : local;
}

std::string URL::lastPathComponent() const { return lastComponentOf(path()); }

std::string URL::pathExtension() const {
    const std::string last = lastPathComponent();
    const std::size_t dot = last.rfind('.');
    // A dot at the front marks a hidden file, not an extension: ".profile" has none, while
    // "a.tar.gz" gives "gz".
    return dot == std::string::npos || dot == 0 ? std::string() : last.substr(dot + 1);
}

// Swaps path, query and fragment and keeps scheme, user info, host and port. The path must come in
// encoded, since parseFlags makes GLib take the parts as they are; a null query or fragment drops
// that part.
URL URL::withParts(const std::string& encodedPath, const std::optional<std::string>& query,
                   const std::optional<std::string>& fragment) const {
    const UriHandle uri(g_uri_parse(myAbsoluteString.c_str(), parseFlags, nullptr));
    const UriHandle built(g_uri_build(parseFlags, g_uri_get_scheme(uri.get()), g_uri_get_userinfo(uri.get()),
                                      g_uri_get_host(uri.get()), g_uri_get_port(uri.get()), encodedPath.c_str(),
                                      orNull(query), orNull(fragment)));
    // The built handle and fromParsed() each release one reference, hence the extra one; without
    // it the GUri would be freed twice.
    return *fromParsed(g_uri_ref(built.get()));
}

URL URL::URLByAppendingPathComponent(std::string_view component) const {
    std::string joined = myEncodedPath;
    if (joined.empty() || joined.back() != '/') joined += '/';
    // Slashes in the component stay and add levels, while "?" and "#" are escaped and cannot start
    // a query or fragment. A "%" becomes "%25", so the component must come in unencoded.
    joined += encoded(component, PathBytes);
    return withParts(joined, std::nullopt, std::nullopt);
}

URL URL::URLByDeletingLastPathComponent() const {
    std::string trimmed = myEncodedPath;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    // The slash before the removed component stays, so the result names a directory: "/a/b/" is
    // trimmed to "/a/b" and gives "/a/". Both "/a" and "/" give "/".
    const std::size_t slash = trimmed.rfind('/');
    trimmed = slash == std::string::npos ? std::string("/") : trimmed.substr(0, slash + 1);
    return withParts(trimmed, std::nullopt, std::nullopt);
}

URL URL::URLByDeletingFragment() const { return withParts(myEncodedPath, myQuery, std::nullopt); }

}  // namespace qv::foundation
