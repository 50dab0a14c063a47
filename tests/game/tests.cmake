# The end-to-end test starts the program itself.
if(TARGET game_xvfb_tests)
    target_compile_definitions(game_xvfb_tests PRIVATE
        FARROWDALE_BINARY="$<TARGET_FILE:farrowdale>")
    add_dependencies(game_xvfb_tests farrowdale)
endif()
