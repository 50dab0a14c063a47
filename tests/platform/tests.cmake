# The keyboard table is tested on the window system's own key events.
if(TARGET platform_tests)
    target_link_libraries(platform_tests PRIVATE PkgConfig::SDL2)
endif()
