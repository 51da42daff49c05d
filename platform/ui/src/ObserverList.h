#pragma once

// Observers of one kind of event. Adding returns what removes the observer again; that
// remover is safe to call after the list is gone. Observers run in the order added, on a copy
// of the list, so one may remove itself (or others) while being called.

#include <functional>
#include <map>
#include <memory>

#include "qv/ui/View.h"

namespace qv::ui {

template <class... Arguments>
class ObserverList {
public:
    using Observer = std::function<void(Arguments...)>;

    Unsubscribe add(Observer observer) {
        std::size_t id = myEntries->next++;
        myEntries->observers.emplace(id, std::move(observer));
        std::weak_ptr<Entries> entries = myEntries;
        return [entries, id] {
            if (auto held = entries.lock()) held->observers.erase(id);
        };
    }

    void notify(Arguments... arguments) const {
        // Held here: an observer may let go of the list's owner while it is being called.
        std::shared_ptr<Entries> entries = myEntries;
        auto copy = entries->observers;
        for (auto& [id, observer] : copy) {
            if (entries->observers.contains(id)) observer(arguments...);
        }
    }

private:
    struct Entries {
        std::size_t next = 0;
        std::map<std::size_t, Observer> observers;
    };
    std::shared_ptr<Entries> myEntries = std::make_shared<Entries>();
};

}  // namespace qv::ui
