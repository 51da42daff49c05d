# The project's own user guide as a help book: the sources under book/Contents are copied into
# bundles/QVSystem.help, where the example application and the display tests find it.
file(GLOB_RECURSE QVHELP_BOOK_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Contents/*)
set(QVHELP_BOOK_DIR ${QV_BUNDLE_OUTPUT_DIRECTORY}/QVSystem.help)
set(QVHELP_BOOK_OUTPUTS)
foreach(source IN LISTS QVHELP_BOOK_FILES)
  file(RELATIVE_PATH relative ${CMAKE_CURRENT_LIST_DIR} ${source})
  add_custom_command(OUTPUT ${QVHELP_BOOK_DIR}/${relative}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${QVHELP_BOOK_DIR}/${relative}
    DEPENDS ${source}
    COMMENT "Help book: ${relative}")
  list(APPEND QVHELP_BOOK_OUTPUTS ${QVHELP_BOOK_DIR}/${relative})
endforeach()
add_custom_target(qvhelp_book ALL DEPENDS ${QVHELP_BOOK_OUTPUTS})
set(QVHELP_BOOK_DIR ${QVHELP_BOOK_DIR} CACHE INTERNAL "The built help book")
