/*
 * Keeps string preferences in a GLib key file that is loaded once at construction and then served
 * from memory. Typed getters fetch the text through stringForKey and parse it; typed setters turn
 * the value into text and end in store, which changes the memory copy and writes the whole file
 * before returning. One mutex guards the key file in both directions, because a GKeyFile does no
 * locking of its own. A missing key and a text that doesn't parse both come back as nullopt.
 */
#include "qv/foundation/UserDefaults.h"

#include <charconv>
#include <cstdlib>

#include "qv/core/Bundle.h"
#include "qv/core/Format.h"
#include "qv/glib/GPointer.h"

namespace qv::foundation {
namespace {

constexpr const char* group = "Preferences";
constexpr const char* fileName = "preferences.conf";
constexpr const char* errorDomain = "org.qv.foundation.UserDefaults";

// The program name is null until something sets it, so "qv" stands in and callers get a usable
// string.
std::string programName() {
    const char* name = g_get_prgname();
    return name != nullptr ? name : "qv";
}

template <class Number>
std::optional<Number> parseWhole(const std::string& text) {
    // from_chars ignores the locale and skips no leading space. "42" parses to its end and gives
    // 42; "42px" stops after two characters and gives nullopt, as does a number too big for the
    // type.
    Number value{};
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

struct UserDefaults::Store {
    glib::GUniquePtr<GKeyFile> file{g_key_file_new()};
};

UserDefaults::UserDefaults(std::string path) : myPath(std::move(path)), myStore(std::make_unique<Store>()) {
    // A missing file is an empty set of preferences; an unreadable one is treated the same and
    // is replaced on the first change.
    g_key_file_load_from_file(myStore->file.get(), myPath.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
}

// Defined after Store, since destroying the owned Store needs its full type.
UserDefaults::~UserDefaults() = default;

std::optional<std::string> UserDefaults::pathForIdentifier(std::string_view identifier) {
    // The identifier becomes one directory name below the user's configuration directory. A slash
    // or ".." would lead elsewhere, and a NUL would cut the path short once it is passed as a C
    // string.
    if (identifier.empty() || identifier == "." || identifier == ".." ||
        identifier.find('/') != std::string_view::npos || identifier.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(g_get_user_config_dir()) + "/" + std::string(identifier) + "/" + fileName;
}

std::shared_ptr<UserDefaults> UserDefaults::standardUserDefaults() {
    // The static is initialised once, even with several threads calling, so the path is fixed by
    // the first call. It tries the bundle identifier, then the program name, then a plain "qv"
    // directory when neither makes a valid path.
    static const std::shared_ptr<UserDefaults> shared = [] {
        const auto bundle = core::Bundle::mainBundle();
        const auto identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
        auto path = pathForIdentifier(identifier.value_or(programName()));
        if (!path) path = pathForIdentifier(programName());
        return std::make_shared<UserDefaults>(path.value_or(std::string(g_get_user_config_dir()) + "/qv/" + fileName));
    }();
    return shared;
}

// Makes a separate instance with its own memory copy and lock, so it sees another instance's
// changes to the same file only if they were saved before it was constructed.
std::shared_ptr<UserDefaults> UserDefaults::withFile(std::string path) {
    return std::make_shared<UserDefaults>(std::move(path));
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    // GLib needs a terminated string, which a string_view doesn't promise.
    const std::string name(key);
    std::lock_guard hold(myLock);
    const glib::GUniquePtr<gchar> value(g_key_file_get_string(myStore->file.get(), group, name.c_str(), nullptr));
    if (!value) return std::nullopt;
    return std::string(value.get());
}

std::optional<std::int64_t> UserDefaults::integerForKey(std::string_view key) const {
    const auto text = stringForKey(key);
    return text ? parseWhole<std::int64_t>(*text) : std::nullopt;
}

std::optional<double> UserDefaults::doubleForKey(std::string_view key) const {
    const auto text = stringForKey(key);
    return text ? parseWhole<double>(*text) : std::nullopt;
}

std::optional<bool> UserDefaults::boolForKey(std::string_view key) const {
    const auto text = stringForKey(key);
    if (!text) return std::nullopt;
    // The match is exact and case-sensitive: "TRUE" or "yes" gives nullopt, not false.
    if (*text == "true" || *text == "1") return true;
    if (*text == "false" || *text == "0") return false;
    return std::nullopt;
}

core::Result<void> UserDefaults::setString(std::string_view key, std::string_view value) {
    return store(key, std::string(value));
}

core::Result<void> UserDefaults::setInteger(std::string_view key, std::int64_t value) {
    return store(key, std::to_string(value));
}

core::Result<void> UserDefaults::setDouble(std::string_view key, double value) {
    // to_chars writes the shortest text that reads back as the same double, which fits easily in
    // 64 characters. It adds no terminator, so the end comes from result.ptr.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return store(key, std::string(text, result.ptr));
}

core::Result<void> UserDefaults::setBool(std::string_view key, bool value) {
    return store(key, value ? "true" : "false");
}

core::Result<void> UserDefaults::removeObjectForKey(std::string_view key) { return store(key, std::nullopt); }

// A nullopt text removes the key, while an empty string is stored as a value.
core::Result<void> UserDefaults::store(std::string_view key, const std::optional<std::string>& text) {
    // Key files cannot hold these in a key; a caller's key never changes the file's structure.
    if (key.empty() || key.find_first_of("=[]\n\r") != std::string_view::npos) {
        return core::failure(errorDomain, 1, core::format("Failed to store preference. Invalid key \"%@\"", key));
    }
    const std::string name(key);
    // Held until the file is saved, so files are written in the same order as the changes.
    std::lock_guard hold(myLock);
    if (text) {
        g_key_file_set_string(myStore->file.get(), group, name.c_str(), text->c_str());
    } else if (!g_key_file_remove_key(myStore->file.get(), group, name.c_str(), nullptr)) {
        return {};  // nothing to remove, nothing to write
    }
    const glib::GUniquePtr<gchar> directory(g_path_get_dirname(myPath.c_str()));
    // Succeeds when the directory already exists; mode 0700 applies to directories it creates.
    if (g_mkdir_with_parents(directory.get(), 0700) != 0) {
        return core::failure(errorDomain, 2,
                             core::format("Failed to store preference. Cannot make %s", directory.get()));
    }
    GError* rawError = nullptr;
    // Written to a temporary file and renamed over the old one.
    if (!g_key_file_save_to_file(myStore->file.get(), myPath.c_str(), &rawError)) {
        // Takes ownership of the GError, which must live until its message has been formatted.
        const glib::GUniquePtr<GError> error(rawError);
        return core::failure(errorDomain, 3, core::format("Failed to store preference. %s", error->message));
    }
    return {};
}

}  // namespace qv::foundation
