# The alert, its window, text sizing and view pinning: built up in the following commits.
