# The layer check itself: a table of planted wrong includes on a small tree of its own.
add_test(NAME layer_check_refusals
    COMMAND ${CMAKE_COMMAND} -DCHECK=${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/layer_check -P ${CMAKE_CURRENT_LIST_DIR}/layer_check_test.cmake)
set_tests_properties(layer_check_refusals PROPERTIES LABELS build)
