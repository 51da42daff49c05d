# The two namespaces of the diagnostics-report vocabulary. This is the one place they are
# defined: the XML model's XPath prefixes, the preview stylesheet and the sample reports are
# all generated from these values.
set(QV_REPORT_NS_GD "urn:qv:diagnostics:report:1")
set(QV_REPORT_NS_CLEARSPACE "urn:qv:diagnostics:clearspace:1")
# Counts the preview's parse writes on lists it cut (never part of a saved report).
set(QV_REPORT_NS_SELECTION "urn:qv:diagnostics:preview-selection:1")
