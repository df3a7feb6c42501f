# Helpers that keep the per-folder CMake files short.

# tam_layer_library(NAME [DEPENDS lib...] [LIBS system-lib...])
# One shared library of the Windows stand-in layer, built from every source in
# the calling folder. Product modules and tests link it dynamically, so a
# process holds one copy of the layer's state. Once loaded it stays for the
# life of the process, as a system DLL does: a program that links only some
# of the layer must not lose the rest (the window manager, say) each time a
# driver DLL that pulled it in is unloaded.
function(tam_layer_library name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${name} SHARED ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/win32/include ${CMAKE_SOURCE_DIR}/win32)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -Wl,-z,nodelete)
endfunction()

# tam_compile_alone(file...)
# Keeps the files named (relative to the calling folder, which must be the one
# that defines their target) out of the unity batches: each is compiled as a
# unit of its own, because a name it keeps to itself is also a name another
# file of its library keeps, and in one unit the two would clash.
function(tam_compile_alone)
    set(files ${ARGN})
    list(TRANSFORM files PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set_source_files_properties(${files} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# tam_test_suite(NAME [SOURCES file...] [LIBS lib...] [SHARDS n])
# One GoogleTest program built from the sources given, or else from every
# source in the calling folder. CTest runs the program whole, in one
# process, or, with SHARDS, as n processes that each run every n-th test
# (GoogleTest's sharding: GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX), named
# NAME/1 to NAME/n, so that a long program keeps several cores busy. A
# failed run's output (`ctest --output-on-failure`) names each test as it
# starts and ends with the list of those that failed, so that a test that
# failed, or crashed the run, is named with its output.
function(tam_test_suite name)
    cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;LIBS" ${ARGN})
    if(ARG_SOURCES)
        set(sources ${ARG_SOURCES})
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(NOT sources)
        message(STATUS "${name}: no tests yet")
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    # tools/ for the machine set-up that the fixtures share with the print tool.
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
    # GoogleTest's headers are most of what a test file compiles: build them
    # once, for the first test program, and let the others use the same
    # precompiled header (their compile options are the same).
    get_property(pch_owner GLOBAL PROPERTY TAM_TEST_PCH_OWNER)
    if(pch_owner)
        target_precompile_headers(${name} REUSE_FROM ${pch_owner})
    else()
        target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
        set_property(GLOBAL PROPERTY TAM_TEST_PCH_OWNER ${name})
    endif()
    # The code under test is optimised in its own libraries; a test program is
    # mostly assertions and set-up, which compile in half the time unoptimised
    # and run as fast for what they do.
    target_compile_options(${name} PRIVATE -O0)
    # Test files are compiled six to a unit: the inline code of the fixtures
    # and of GoogleTest's assertions is then compiled once for six files
    # instead of once for each, which halves the time the tests take to
    # build. Names private to a test file must therefore differ from those
    # of the other test files of its program.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
    # Under the sanitizers the layer and the modules carry both sets of checks.
    # A test program keeps the address checks, so that a library writing past
    # a test's buffer is caught, but not the undefined-behaviour checks of its
    # own assertions, which cost a third of its compile time.
    if(TAM_SANITIZE)
        target_compile_options(${name} PRIVATE -fno-sanitize=undefined)
    endif()
    tam_test_program_runs(${name} ${ARG_SHARDS})
endfunction()

# tam_test_program_runs(NAME [SHARDS])
# Registers the CTest runs of the test program NAME (see tam_test_suite).
# A run is stopped after five minutes (fifteen under the sanitizers); its
# cost, the number of shards, lets CTest start the shards of the longest
# programs first.
function(tam_test_program_runs name)
    set(shards 1)
    if(ARGC GREATER 1 AND ARGV1)
        set(shards ${ARGV1})
    endif()
    set(timeout 300)
    if(TAM_SANITIZE)
        set(timeout 900)
    endif()
    set(command $<TARGET_FILE:${name}>)
    if(shards EQUAL 1)
        add_test(NAME ${name} COMMAND ${command})
        set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} COST 1)
        return()
    endif()
    foreach(shard RANGE 1 ${shards})
        math(EXPR index "${shard} - 1")
        add_test(NAME ${name}/${shard} COMMAND ${command})
        set_tests_properties(${name}/${shard} PROPERTIES
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
            TIMEOUT ${timeout} COST ${shards})
    endforeach()
endfunction()
include(TamModules)
