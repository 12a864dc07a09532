# vestaro_add_test(<name> SOURCES <files...> [LIBS <targets...>] [ENVIRONMENT <entries...>])
# One QtTest executable registered with CTest, run offscreen and loopback-only.
# ENVIRONMENT entries: "NAME=value" sets a variable for this test; "NAME+=value" appends value to a
# ':'-separated option list such as ASAN_OPTIONS, keeping what the caller's environment holds.
function(vestaro_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vestaro_test_support ${ARG_LIBS} Qt6::Test vestaro_warnings)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "VESTARO_LOOPBACK_ONLY=1;QT_QPA_PLATFORM=offscreen;VESTARO_SCREENS_DIR=${PROJECT_BINARY_DIR}/screens"
        TIMEOUT 300)
    set(modifications "")
    foreach(entry IN LISTS ARG_ENVIRONMENT)
        if(entry MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\+=(.*)$")
            list(APPEND modifications "${CMAKE_MATCH_1}=string_append::${CMAKE_MATCH_2}")
        elseif(entry MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=(.*)$")
            list(APPEND modifications "${CMAKE_MATCH_1}=set:${CMAKE_MATCH_2}")
        else()
            message(FATAL_ERROR "vestaro_add_test(${name}): ENVIRONMENT entry \"${entry}\" is neither NAME=value nor NAME+=value")
        endif()
    endforeach()
    if(modifications)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION "${modifications}")
    endif()
endfunction()
