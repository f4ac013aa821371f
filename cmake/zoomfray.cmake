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

# zf_xvfb_run(OUT): the command that runs a test under an X server of its own (scripts/xvfb-test: the
# server takes a free display number itself, so tests started at once never race for one).
function(zf_xvfb_run out)
    set(${out} "${CMAKE_SOURCE_DIR}/scripts/xvfb-test" PARENT_SCOPE)
endfunction()

# zf_test_executable(TARGET "SOURCES" deps...)
function(zf_test_executable target sources)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock)
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    if(target MATCHES "_xvfb_test$")
        zf_xvfb_run(xvfb)
        add_test(NAME ${target} COMMAND ${xvfb} $<TARGET_FILE:${target}>)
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

# zf_test_batches(PREFIX "FILES" deps...): test files built as a few programs of up to eight files each,
# every program compiled as one unit, so the headers its files share are read once (CI's cold build).
# Each file's includes come first, at file scope; its body is then wrapped in a namespace of its own, so
# its file-local names cannot meet another file's. A file that opens a named namespace builds alone.
# Each file stays one CTest test, PREFIX + its stem, run as `PROGRAM --source=FILE`.
function(zf_test_batches prefix files)
    set(batch_size 8)
    set(batched "")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" own_namespace REGEX "^namespace [A-Za-z_:]+ *{")
        get_filename_component(stem "${file}" NAME_WE)
        if(own_namespace)
            zf_test_executable(${prefix}${stem} "${file}" ${ARGN})
            set_property(GLOBAL PROPERTY ZF_TEST_TARGET_${prefix}${stem} ${prefix}${stem})
        else()
            list(APPEND batched "${file}")
        endif()
    endforeach()
    set(batch 0)
    list(LENGTH batched count)
    while(count GREATER 0)
        list(SUBLIST batched 0 ${batch_size} members)
        if(count GREATER batch_size)
            list(SUBLIST batched ${batch_size} -1 batched)
        else()
            set(batched "")
        endif()
        set(heads "")
        set(bodies "")
        set(unit 0)
        foreach(file IN LISTS members)
            get_filename_component(dir "${file}" DIRECTORY)
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
            file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
            foreach(line IN LISTS includes)
                if(NOT line MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
                    continue()
                endif()
                set(name "${CMAKE_MATCH_2}")
                if(CMAKE_MATCH_1 STREQUAL "<")
                    string(APPEND heads "#include <${name}>\n")
                elseif(EXISTS "${dir}/${name}")
                    string(APPEND heads "#include \"${dir}/${name}\"\n")
                else()
                    string(APPEND heads "#include \"${name}\"\n")
                endif()
            endforeach()
            string(APPEND bodies "namespace zf_unit_${unit} {\n#include \"${file}\"\n}\n")
            math(EXPR unit "${unit} + 1")
        endforeach()
        set(target ${prefix}batch_${batch})
        set(source "${CMAKE_CURRENT_BINARY_DIR}/batches/${target}.cpp")
        file(GENERATE OUTPUT "${source}" CONTENT "// Generated: test files compiled as one unit.\n${heads}${bodies}")
        add_executable(${target} "${source}")
        target_link_libraries(${target} PRIVATE ${ARGN} testkit_source_main GTest::gtest GTest::gmock)
        target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
        foreach(file IN LISTS members)
            get_filename_component(stem "${file}" NAME_WE)
            add_test(NAME ${prefix}${stem} COMMAND ${target} "--source=${file}")
            set_tests_properties(${prefix}${stem} PROPERTIES
                WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
                ENVIRONMENT "ZOOMFRAY_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZOOMFRAY_BUILD_DIR=${CMAKE_BINARY_DIR}")
            set_property(GLOBAL PROPERTY ZF_TEST_TARGET_${prefix}${stem} ${target})
        endforeach()
        math(EXPR batch "${batch} + 1")
        list(LENGTH batched count)
    endwhile()
endfunction()

# zf_test_target(OUT TEST): the program that holds the code of test TEST (its own, or its batch's), or
# nothing when no such test is built.
function(zf_test_target out test)
    get_property(target GLOBAL PROPERTY ZF_TEST_TARGET_${test})
    set(${out} "${target}" PARENT_SCOPE)
endfunction()
