# vestaro_add_test(<name> SOURCES <files...> [LIBS <targets...>])
# One QtTest executable registered with CTest, run offscreen and loopback-only.
function(vestaro_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vestaro_test_support ${ARG_LIBS} Qt6::Test vestaro_warnings)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "VESTARO_LOOPBACK_ONLY=1;QT_QPA_PLATFORM=offscreen;VESTARO_SCREENS_DIR=${PROJECT_BINARY_DIR}/screens"
        TIMEOUT 300)
endfunction()
