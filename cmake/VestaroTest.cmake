# Qt's test target puts each test's absolute build and source folders on its compile line, for
# QFINDTESTDATA (our tests carry their data as resources instead). Those paths would keep the compile
# cache from serving another folder and the tests from sharing one precompiled header.
get_target_property(vestaro_qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER vestaro_qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${vestaro_qt_test_definitions}")

# vestaro_add_test(<name> SOURCES <files...> [LIBS <targets...>] [ENVIRONMENT <entries...>])
# One QtTest executable registered with CTest, run offscreen and loopback-only.
# ENVIRONMENT entries: "NAME=value" sets a variable for this test; "NAME+=value" appends value to a
# ':'-separated option list such as ASAN_OPTIONS, keeping what the caller's environment holds.
function(vestaro_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vestaro_test_support ${ARG_LIBS} Qt6::Test vestaro_warnings)
    add_test(NAME ${name} COMMAND ${name})
    set_property(GLOBAL APPEND PROPERTY VESTARO_TESTS ${name})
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

# The test programs share one precompiled header (QtTest and the kit's Qt headers); the libraries of
# fixtures reuse the kit's. The generated file of a test's moc output is mostly empty, so it compiles
# without: loading the header would cost more than it saves there.
function(vestaro_precompile_test_headers)
    get_property(tests GLOBAL PROPERTY VESTARO_TESTS)
    vestaro_precompile_headers(TEST ${tests})
    foreach(test IN LISTS tests)
        get_target_property(dir ${test} BINARY_DIR)
        set_source_files_properties("${dir}/${test}_autogen/mocs_compilation.cpp" TARGET_DIRECTORY ${test}
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endforeach()
    vestaro_precompile_headers(WIDGETS vestaro_test_support vestaro_screen_fixture)
endfunction()
