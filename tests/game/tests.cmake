# The end-to-end test starts the program itself.
if(TARGET game_xvfb_tests)
    target_compile_definitions(game_xvfb_tests PRIVATE
        FARROWDALE_BINARY="$<TARGET_FILE:farrowdale>")
    add_dependencies(game_xvfb_tests farrowdale)
endif()

# The campaign run plays every level for minutes of game time: one ctest case per level, labelled
# "campaign", so that ctest -j spreads the levels over the cores; their cost starts them first.
add_executable(campaign_run_tests ${CMAKE_CURRENT_LIST_DIR}/campaign_run_test.cpp)
target_link_libraries(campaign_run_tests PRIVATE test_support)
gtest_discover_tests(campaign_run_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS campaign COST 1000)
