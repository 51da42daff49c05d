#pragma once

// What the Reports page shows, as bound properties: the folder of reports (the page may edit
// it), a status line, and the folder's report names in a list box. The list box writes the name
// the user picks back into "names" (that is how a bound list reports its choice), which the
// model keeps as the selection and leaves the list as it was. The list shows each report's name
// readably (listedReportName), which for a name that is not UTF-8 text is not the file's name:
// the model keeps which file each shown name stands for. Main thread only.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qv/core/Value.h"
#include "qv/foundation/KeyValue.h"

namespace qv::app {

class ReportsModel : public foundation::KeyValueObject {
public:
    const foundation::KeyValueProperties& keyValueProperties() const override;

    // Takes the files of a listing and gives the names to show for them, in order, each shown
    // name distinct (a second file that would read the same gets " (2)", and so on).
    core::Array listFiles(const std::vector<std::string>& files);
    // The file a shown name stands for, or none when the listing has no such name.
    std::optional<std::string> fileShownAs(const std::string& shown) const;
    // The name the list shows for a file (its readable form when it is not listed).
    std::string shownName(const std::string& file) const;

    std::string myFolder;
    std::string myStatus;
    core::Array myNames;
    std::string mySelected;  // one of myNames, or empty
    std::vector<std::pair<std::string, std::string>> myFiles;  // shown name, file name
};

}  // namespace qv::app
