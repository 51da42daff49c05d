/*
 * Keeps the list of reports, the name chosen in it and the file behind each shown name.
 * listFiles() has to run before its result is set as "names", because shown names are turned back
 * into files through myFiles. A write to "names" does one of two things: an array replaces the
 * list, a string picks an entry.
 */
#include "ReportsModel.h"

#include <algorithm>

#include "ReportFile.h"

namespace qv::app {

using core::Value;
using foundation::keyValueProperty;

core::Array ReportsModel::listFiles(const std::vector<std::string>& files) {
    myFiles.clear();
    core::Array shown;
    for (const auto& file : files) {
        const std::string readable = listedReportName(file);
        std::string name = readable;
        // Counts up until the name is free among those given so far: three files that all read "a"
        // are shown as "a", "a (2)" and "a (3)". A later file really named "a (2)" becomes "a (2)
        // (2)".
        for (int copy = 2; fileShownAs(name); ++copy) name = readable + " (" + std::to_string(copy) + ")";
        myFiles.emplace_back(name, file);
        shown.emplace_back(name);
    }
    return shown;
}

std::optional<std::string> ReportsModel::fileShownAs(const std::string& shown) const {
    for (const auto& [name, file] : myFiles) {
        if (name == shown) return file;
    }
    return std::nullopt;
}

std::string ReportsModel::shownName(const std::string& file) const {
    for (const auto& [name, listed] : myFiles) {
        if (listed == file) return name;
    }
    return listedReportName(file);
}

const foundation::KeyValueProperties& ReportsModel::keyValueProperties() const {
    static const foundation::KeyValueProperties properties = {
        keyValueProperty<ReportsModel>(
            "folder", [](const ReportsModel& m) { return m.myFolder; },
            [](ReportsModel& m, const Value& v) { m.myFolder = v.string() ? *v.string() : std::string(); }),
        keyValueProperty<ReportsModel>(
            "status", [](const ReportsModel& m) { return m.myStatus; },
            [](ReportsModel& m, const Value& v) { m.myStatus = v.string() ? *v.string() : std::string(); }),
        keyValueProperty<ReportsModel>(
            "names", [](const ReportsModel& m) { return m.myNames; },
            [](ReportsModel& m, const Value& v) {
                if (const auto* names = v.array()) {
                    m.myNames = *names;
                    // A refill keeps the selection when the new list still has that name.
                    if (std::find(m.myNames.begin(), m.myNames.end(), Value(m.mySelected)) == m.myNames.end()) {
                        m.mySelected.clear();
                    }
                } else if (const auto* chosen = v.string();
                           chosen && std::find(m.myNames.begin(), m.myNames.end(), v) != m.myNames.end()) {
                    // A string the list does not hold, or a value of another type, leaves both
                    // list and selection as they were.
                    m.mySelected = *chosen;
                }
            }),
        // Announced with every change of "names", which is where the page's choice arrives.
        [] {
            auto selected =
                keyValueProperty<ReportsModel>("selected", [](const ReportsModel& m) { return m.mySelected; });
            selected.dependsOn = {"names"};
            return selected;
        }(),
    };
    return properties;
}

}  // namespace qv::app
