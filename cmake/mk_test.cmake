# mk_add_test(<name> LABEL <core|gl|net|script> [threads] SOURCES ... LIBS ...)
#
# Builds one GoogleTest program and registers each of its cases with CTest under the labels.
# The first label is the kind; "threads" marks programs that also run under ThreadSanitizer.
# The shared test main gives every case its own temporary working directory. Cases labelled
# gl run under a virtual X display with SDL's dummy audio driver.
set(MK_TEST_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/tests/support)

function(mk_add_test name)
    cmake_parse_arguments(T "" "" "LABEL;SOURCES;LIBS" ${ARGN})
    if(NOT T_LABEL)
        message(FATAL_ERROR "mk_add_test(${name}): LABEL is required")
    endif()
    list(GET T_LABEL 0 kind)
    if(MK_CORE_ONLY AND NOT kind STREQUAL "core")
        return()
    endif()
    if(MK_SANITIZE STREQUAL "thread" AND NOT "threads" IN_LIST T_LABEL)
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE mk_test_main ${T_LIBS})
    if(kind STREQUAL "gl")
        set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
                     ${MK_TEST_SUPPORT_DIR}/run-gl.sh)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${T_LABEL}" TIMEOUT 300
                   ENVIRONMENT "MK_SOURCE_DIR=${CMAKE_SOURCE_DIR};MK_DATA_DIR=${MK_DATA_DIR}")
endfunction()

include(GoogleTest)
