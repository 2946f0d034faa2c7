# The tests of targets without a C++ runtime (ARM64 Windows), where
# GoogleTest cannot run: one program of plain checks, built as C++ without
# its library against the system's msvcrt.dll, from the support code that
# the other targets' tests share (the reference arithmetic, the
# floating-point states, guarded pages, crash reporting, the stand-in's
# control interface and the WAV format). Each case is a test of its own.
add_executable(freestanding_test
    freestanding/freestanding_test.cpp
    freestanding/library_cases.cpp
    freestanding/boost_cases.cpp
    freestanding/host.cpp
    freestanding/preserved_registers.cpp
    support/guarded_pages.cpp
    support/crash_reporting.cpp
)
target_include_directories(freestanding_test PRIVATE freestanding support ${PROJECT_SOURCE_DIR}/support
    ${PROJECT_SOURCE_DIR}/src ${KELVRA_HELPER_INCLUDE_DIR})
target_link_libraries(freestanding_test PRIVATE kelvraHelper_build_settings kelvraHelper_program_runtime
    kelvraHelper_standin_control)
# The program loads these at run time rather than linking them.
add_dependencies(freestanding_test kelvraHelper ${KELVRA_STANDIN_TARGETS})

set(cases convention binding loading every_sample change_inside_a_buffer change_from_every_form buffers fp_state)
foreach(case IN LISTS cases)
    add_test(NAME freestanding_test/${case} COMMAND freestanding_test ${case})
endforeach()
# A hang fails too, well before ctest's default limit.
list(TRANSFORM cases PREPEND freestanding_test/)
set_tests_properties(${cases} PROPERTIES TIMEOUT 600)

# The boosts attached are the NEON path, which every 64-bit ARM processor
# can run, found by their offsets from the setter in the library's debug
# information.
find_program(KELVRA_LLVM_SYMBOLIZER NAMES llvm-symbolizer-14 llvm-symbolizer REQUIRED)
find_program(KELVRA_LLVM_READOBJ NAMES llvm-readobj-14 llvm-readobj REQUIRED)
add_test(NAME freestanding_test/attached COMMAND ${CMAKE_COMMAND}
    -DPROGRAM=$<TARGET_FILE:freestanding_test> -DEMULATOR=${KELVRA_EMULATOR} -DLIBRARY=$<TARGET_FILE:kelvraHelper>
    -DREADOBJ=${KELVRA_LLVM_READOBJ} -DSYMBOLIZER=${KELVRA_LLVM_SYMBOLIZER} -DEXPECTED=Neon
    -P ${CMAKE_CURRENT_LIST_DIR}/check_attached.cmake)
set_tests_properties(freestanding_test/attached PROPERTIES TIMEOUT 600)

# A crash fails the program, as it does every test program.
add_test(NAME freestanding_test/crash COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:freestanding_test>
    -DARGUMENT=crash -DTEST_NAME=crash -DEMULATOR=${KELVRA_EMULATOR}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/harness/check_crash_fails.cmake)
