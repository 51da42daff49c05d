# The kit's visual foundations on the window toolkit: the alert and its window, text sizing and
# view pinning (a call into the toolkit, which makes the constraints).
target_sources(QVKit PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/alert/QVAlert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/alert/QVAlertIcon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/alert/QVAlertLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/alert/QVTextSizing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/pinning/ViewPinning.cpp)
target_link_libraries(QVKit PUBLIC QVUI)

if(BUILD_TESTING)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests/alert ${CMAKE_CURRENT_BINARY_DIR}/alert-tests)
endif()
