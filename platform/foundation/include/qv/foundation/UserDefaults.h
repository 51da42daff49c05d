#pragma once

// User preferences: a key file in the XDG config directory, one per application identifier
//     $XDG_CONFIG_HOME/<main bundle identifier>/preferences.conf   (default ~/.config/...)
// Values are strings, integers, reals and booleans; a value reads back as any of the kinds its
// text can be read as ("12" is the string "12" and the integer 12). Every change is written at
// once (by replacing the file, so a crash never leaves half a file). Safe from any thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "qv/core/Error.h"
#include "qv/foundation/Export.h"

namespace qv::foundation {

class QV_FOUNDATION_EXPORT UserDefaults {
public:
    // The preferences of the main bundle's identifier (the program's name when it has none),
    // made once.
    static std::shared_ptr<UserDefaults> standardUserDefaults();
    // The preferences kept in the file at path (created on the first change).
    static std::shared_ptr<UserDefaults> withFile(std::string path);

    // The file for an application identifier; none for an identifier that is no plain name
    // (empty, ".", "..", or holding "/").
    static std::optional<std::string> pathForIdentifier(std::string_view identifier);

    const std::string& path() const { return myPath; }

    std::optional<std::string> stringForKey(std::string_view key) const;
    // None when the key is missing or its text is not a whole number.
    std::optional<std::int64_t> integerForKey(std::string_view key) const;
    std::optional<double> doubleForKey(std::string_view key) const;
    // "true"/"false" and "1"/"0"; none otherwise.
    std::optional<bool> boolForKey(std::string_view key) const;

    core::Result<void> setString(std::string_view key, std::string_view value);
    core::Result<void> setInteger(std::string_view key, std::int64_t value);
    core::Result<void> setDouble(std::string_view key, double value);
    core::Result<void> setBool(std::string_view key, bool value);
    core::Result<void> removeObjectForKey(std::string_view key);

    explicit UserDefaults(std::string path);  // use standardUserDefaults() or withFile()
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

private:
    struct Store;
    core::Result<void> store(std::string_view key, const std::optional<std::string>& text);

    std::string myPath;
    mutable std::mutex myLock;
    std::unique_ptr<Store> myStore;
};

}  // namespace qv::foundation
