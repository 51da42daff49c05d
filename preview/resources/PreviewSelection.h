#pragma once

// What the preview stylesheet (html.xsl.in beside this file) can show of a report's long lists,
// so that the preview's parse keeps only that and the counts it prints: the document handed to
// the transformation stays small whatever the report's size, and the page is the same, byte for
// byte, as from the whole document. previewselection tests compare these with the stylesheet and
// the pages both ways; change them together.
//
// Within gd:report (nothing is left out of a document whose root is anything else, or which
// declares entities):
//   gd:problems/gd:problem       the first kListLimit of each severity class (critical, warning,
//                                any other); further ones left out and counted by class
//   gd:hardware/gd:processor, gd:graphics, gd:battery, gd:memory[@total-bytes]
//                                the first kListLimit of each; further ones, and gd:memory without
//                                @total-bytes, left out (never shown, never counted)
//   gd:hardware/gd:temperature   the first kListLimit; further ones left out and counted
//   gd:software/gd:system, gd:uptime[@seconds]
//                                the first kListLimit of each; the rest left out
//   gd:software/gd:applications/gd:application
//                                the first kListLimit of a software section; further ones left
//                                out and counted
//   clearspace:storage/clearspace:volume
//                                the first kVolumeLimit; further ones left out and counted
//   clearspace:volume/clearspace:folder
//                                the kFolderLimit largest by number(@blocks), the earlier of equal
//                                ones first, without their content; folders whose @blocks is no
//                                number left out (the stylesheet sorts only numbers)
//   clearspace:volume/clearspace:scan
//                                the first kListLimit
//   white space directly inside the lists' containers is left out (the stylesheet shows none)
// Everything else is kept as it is. What is left out and counted is counted on its container, in
// attributes of the selection namespace (report_vocabulary::kSelectionNamespace; qvsel:critical,
// qvsel:warning and qvsel:other on gd:problems, qvsel:temperature on gd:hardware,
// qvsel:application on gd:applications, qvsel:volume on clearspace:storage), which the
// stylesheet adds to what it counts; a container that carries such attributes itself is kept
// whole, so the sums are the same both ways. The tree stays the same size however long the lists.

#include <array>
#include <string_view>

namespace qv::preview::selection {

inline constexpr int kListLimit = 200;   // $listLimit
inline constexpr int kFolderLimit = 12;  // $folderLimit
inline constexpr int kVolumeLimit = 20;  // $volumeLimit

// Every selection in the stylesheet that cuts a list at a limit, as the stylesheet spells it:
// one the rules above do not cover is a list the parse may not cut.
inline constexpr std::array<std::string_view, 14> kLimitedSelections = {
    "$critical[position() &lt;= $listLimit]",
    "$warnings[position() &lt;= $listLimit - $criticalShown]",
    "[position() &lt;= $listLimit - $criticalShown - $warningsShown]",
    "gd:processor[position() &lt;= $listLimit]",
    "gd:memory[@total-bytes][position() &lt;= $listLimit]",
    "gd:graphics[position() &lt;= $listLimit]",
    "gd:battery[position() &lt;= $listLimit]",
    "gd:temperature[position() &lt;= $listLimit]",
    "gd:system[position() &lt;= $listLimit]",
    "gd:uptime[@seconds][position() &lt;= $listLimit]",
    "(gd:applications/gd:application)[position() &lt;= $listLimit]",
    "clearspace:volume[position() &lt;= $volumeLimit]",
    "<xsl:if test=\"position() &lt;= $folderLimit\">",
    "clearspace:scan[position() &lt;= $listLimit]",
};

}  // namespace qv::preview::selection
