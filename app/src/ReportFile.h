#pragma once

// Reports on disk: a scan written as a report in the report vocabulary (gzip-compressed XML,
// packed by the same code the preview plug-in unpacks with), and the reports a folder holds.

#include <string>
#include <vector>

#include "ScanResult.h"
#include "qv/core/Error.h"

namespace qv::app {

// Files with this extension are reports.
inline constexpr const char* ReportExtension = ".qvreport";

// The report's XML text for a scan.
std::string reportXML(const ScanResult& scan);

// Writes the scan as a new report in folder, named after the time it ended; the report's path.
// An existing file is never replaced.
core::Result<std::string> saveReport(const ScanResult& scan, const std::string& folder);

// The names of the reports in folder, sorted; an error when the folder cannot be listed.
core::Result<std::vector<std::string>> listReports(const std::string& folder);

}  // namespace qv::app
