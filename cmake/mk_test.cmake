# mk_add_test(<name> LABEL <core|gl|net|script> [THREADS] SOURCES ... LIBS ... [INCLUDES ...])
#
# Builds one GoogleTest program and registers each of its cases with CTest under the label.
# THREADS marks programs that also build and run in the ThreadSanitizer tree, which holds
# nothing else. INCLUDES: further include directories of the test program. The window-free
# trees build the core tests and the net tests whose libraries they have.
# The shared test main gives every case its own temporary working directory. Cases labelled
# gl run under a virtual X display with SDL's dummy audio driver.
set(MK_TEST_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/tests/support)

function(mk_add_test name)
    cmake_parse_arguments(T "THREADS" "LABEL" "SOURCES;LIBS;INCLUDES" ${ARGN})
    if(NOT T_LABEL)
        message(FATAL_ERROR "mk_add_test(${name}): LABEL is required")
    endif()
    if(MK_CORE_ONLY AND NOT T_LABEL STREQUAL "core")
        # The window-free trees also build the net tests whose libraries they build (the
        # sockets need no window): the thread tree runs them, the others by their label.
        if(NOT T_LABEL STREQUAL "net")
            return()
        endif()
        foreach(lib IN LISTS T_LIBS)
            if(NOT TARGET ${lib})
                return()
            endif()
        endforeach()
    endif()
    if(MK_SANITIZE STREQUAL "thread" AND NOT T_THREADS)
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE mk_test_main ${T_LIBS})
    target_include_directories(${name} PRIVATE ${T_INCLUDES})
    if(T_LABEL STREQUAL "gl")
        set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
                     ${MK_TEST_SUPPORT_DIR}/run-gl.sh)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${T_LABEL} TIMEOUT 300)
endfunction()

include(GoogleTest)
