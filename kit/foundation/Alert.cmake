# The kit's visual foundations on the window toolkit: the alert and its window, text sizing and
# view pinning. The pinning source is shared: the help viewer compiles the same file.
target_sources(QVKit PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/alert/QVAlert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/alert/QVAlertIcon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/alert/QVAlertLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/alert/QVTextSizing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/pinning/ViewPinning.cpp)
target_link_libraries(QVKit PUBLIC QVUI)
set(QV_VIEW_PINNING_SOURCE ${CMAKE_CURRENT_LIST_DIR}/src/pinning/ViewPinning.cpp CACHE INTERNAL
  "The one source of view pinning")

if(BUILD_TESTING)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests/alert ${CMAKE_CURRENT_BINARY_DIR}/alert-tests)
endif()
