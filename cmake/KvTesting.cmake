# kv_add_test(<name> LABEL <label> SOURCES <src...> [LIBS <lib...>] [ARGS <arg...>])
# Builds a GoogleTest executable and registers it with CTest under a subsystem
# label. Natively every test case becomes a CTest test; under Wine the whole
# executable is one CTest test, since starting Wine per case costs seconds.
include(GoogleTest)

if(CMAKE_CROSSCOMPILING)
    if(NOT TARGET gtest)
        set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    endif()
    set(KV_GTEST_LIBS gmock gtest)
else()
    find_package(GTest REQUIRED)
    set(KV_GTEST_LIBS GTest::gmock GTest::gtest)
endif()

# Windows tests start from this main: no crash or error dialog may wait for a
# click that never comes.
set(KV_TEST_MAIN ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)

function(kv_add_test name)
    cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    add_executable(${name} ${T_SOURCES} ${KV_TEST_MAIN})
    target_link_libraries(${name} PRIVATE ${T_LIBS} ${KV_GTEST_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
            WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    else()
        gtest_discover_tests(${name} EXTRA_ARGS ${T_ARGS} PROPERTIES LABELS "${T_LABEL}"
            TIMEOUT ${T_TIMEOUT} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
            DISCOVERY_TIMEOUT 60)
    endif()
endfunction()
