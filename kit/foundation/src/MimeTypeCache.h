#pragma once

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace qv::kit {

// Extension (case-sensitive) to MIME type, filled as extensions are asked for and never
// emptied. Readers share the lock; a miss takes it alone and asks the type database while
// holding it, so racing first calls for one extension ask only once.
class MimeTypeCache {
public:
    template <class LookUp>
    std::string typeFor(const std::string& extension, LookUp&& lookUp) {
        if (auto cached = find(extension)) return std::move(*cached);
        std::unique_lock hold(myLock);
        auto entry = myTypes.find(extension);
        if (entry == myTypes.end()) entry = myTypes.emplace(extension, std::forward<LookUp>(lookUp)()).first;
        return entry->second;
    }

private:
    std::optional<std::string> find(const std::string& extension) const {
        std::shared_lock hold(myLock);
        const auto entry = myTypes.find(extension);
        return entry == myTypes.end() ? std::nullopt : std::optional<std::string>(entry->second);
    }

    mutable std::shared_mutex myLock;
    std::unordered_map<std::string, std::string> myTypes;
};

}  // namespace qv::kit
