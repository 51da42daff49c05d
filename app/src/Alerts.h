#pragma once

// The application's alerts, all through the kit's QVAlert with one OK button (Escape dismisses
// them too). Shown on a later turn of the main loop, so a page message that asks for one has
// returned before the modal run starts. Main thread only.
//
// Messages are the fixed sentences below, one line of the alert each; what they are about (a
// folder's path, a report's name) and why go into the informative text, which wraps.

#include <array>
#include <string>

namespace qv::app {

enum class AlertKind { Warning, Critical };  // Critical where data is at stake

namespace notice {
inline constexpr const char* ScanRunning = "A scan is already running.";
inline constexpr const char* FolderUnreadable = "This folder cannot be read.";
inline constexpr const char* ScannerMissing = "The storage scanner is missing.";
inline constexpr const char* ScanNotStarted = "The scan could not start.";
inline constexpr const char* NoScanToSave = "There is no scan to save.";
inline constexpr const char* NoReportFolder = "Choose a folder for the report first.";
inline constexpr const char* ReportNotSaved = "The report could not be saved.";
inline constexpr const char* NoPreview = "This report gives no preview.";
inline constexpr const char* TrashWhileScanning = "A scan is running.";
inline constexpr const char* RootNotTrashed = "The scanned folder stays.";
inline constexpr const char* NotTrashed = "The folder was not moved to the trash.";
inline constexpr std::array all = {ScanRunning,  FolderUnreadable, ScannerMissing,     ScanNotStarted,
                                   NoScanToSave, NoReportFolder,   ReportNotSaved,     NoPreview,
                                   TrashWhileScanning, RootNotTrashed, NotTrashed};
}  // namespace notice

void showAlert(std::string message, std::string informative, AlertKind kind = AlertKind::Warning);

// The informative text of a notice about one file or folder: its name, then why.
std::string aboutItem(const std::string& shownName, const std::string& reason);

}  // namespace qv::app
