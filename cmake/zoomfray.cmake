# Helpers that give every library the same shape:
#   name/include/name/*.hpp, name/src/**/*.cpp, name/tests/*_test.cpp

# zf_library(NAME DEPS dep... [PRIVATE_DEPS dep...])
# A static library from src/**/*.cpp with include/ as its public include directory.
# Tests in tests/*_test.cpp build into one executable NAME_test linked with TEST_DEPS too.
function(zf_library name)
    cmake_parse_arguments(ZF "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp")
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include"
                                           PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
        target_link_libraries(${name} PUBLIC ${ZF_DEPS} PRIVATE ${ZF_PRIVATE_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}/include")
        target_link_libraries(${name} INTERFACE ${ZF_DEPS})
    endif()
    zf_tests(${name} ${name} ${ZF_TEST_DEPS})
endfunction()

# zf_tests(NAME LIB [extra deps...]): tests/*_test.cpp of the current directory in one executable NAME_test.
# Files ending in _xvfb_test.cpp build into NAME_xvfb_test, which runs under its own X server.
function(zf_tests name lib)
    file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp")
    set(plain ${tests})
    list(FILTER plain EXCLUDE REGEX "_xvfb_test\\.cpp$")
    set(xvfb ${tests})
    list(FILTER xvfb INCLUDE REGEX "_xvfb_test\\.cpp$")
    if(plain)
        zf_test_executable(${name}_test "${plain}" ${lib} ${ARGN})
    endif()
    if(xvfb)
        zf_test_executable(${name}_xvfb_test "${xvfb}" ${lib} ${ARGN})
    endif()
endfunction()

# zf_test_executable(TARGET "SOURCES" deps...)
function(zf_test_executable target sources)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock)
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    if(target MATCHES "_xvfb_test$")
        add_test(NAME ${target}
                 COMMAND xvfb-run -a -s "-screen 0 1280x720x24" $<TARGET_FILE:${target}>)
    else()
        add_test(NAME ${target} COMMAND ${target})
    endif()
    set_tests_properties(${target} PROPERTIES
        WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
        ENVIRONMENT "ZOOMFRAY_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZOOMFRAY_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# zf_tool(NAME sources... DEPS deps...): an executable written to build/tools/NAME/NAME.
function(zf_tool name)
    cmake_parse_arguments(ZF "" "" "DEPS" ${ARGN})
    add_executable(${name} ${ZF_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ZF_DEPS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools/${name}")
endfunction()
