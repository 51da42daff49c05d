#pragma once

// Reports on disk: a scan written as a report in the report vocabulary (gzip-compressed XML,
// packed by the same code the preview plug-in unpacks with), and the reports a folder holds.

#include <string>
#include <string_view>
#include <vector>

#include "ScanResult.h"
#include "qv/core/Error.h"

namespace qv::app {

// Files with this extension are reports.
inline constexpr const char* ReportExtension = ".qvreport";

// A file-system name as reports and the Reports list show it: as it is when it is text XML can
// carry, else its escaped form ("\\", "\xHH" for each odd byte), which is readable, valid UTF-8
// and gives the name back byte for byte (ReportNames.h).
std::string listedReportName(std::string_view raw);

// The report's XML text for a scan. Names XML cannot carry are written escaped, their elements
// marked escaped="true".
std::string reportXML(const ScanResult& scan);

// Writes the scan as a new report in folder, named after the time it ended; the report's path.
// An existing file is never replaced.
core::Result<std::string> saveReport(const ScanResult& scan, const std::string& folder);

// The names of the reports in folder, sorted; an error when the folder cannot be listed.
core::Result<std::vector<std::string>> listReports(const std::string& folder);

}  // namespace qv::app
