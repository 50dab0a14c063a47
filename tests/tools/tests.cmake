# The editor's tests link the editor; its end-to-end test starts the developer program, named
# FARROWDALE_BINARY as the shared end-to-end helpers expect.
if(TARGET tools_tests)
    target_link_libraries(tools_tests PRIVATE farrowdale_editor)
endif()
if(TARGET tools_xvfb_tests)
    target_link_libraries(tools_xvfb_tests PRIVATE farrowdale_editor)
    if(TARGET farrowdale_developer)
        set(developer_program farrowdale_developer)
    else()
        set(developer_program farrowdale)
    endif()
    target_compile_definitions(tools_xvfb_tests PRIVATE
        FARROWDALE_BINARY="$<TARGET_FILE:${developer_program}>")
    add_dependencies(tools_xvfb_tests ${developer_program})
endif()
