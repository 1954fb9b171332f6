# Sanitizer builds: every test CTest runs, in any folder and added at any time, gets the same
# sanitizer options and the leak suppressions. CTest reads the generated script before it
# starts any test of this build, and the tests inherit its environment; a test's own
# ENVIRONMENT still wins for the variables it names.
set(CAMLYN_LSAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp)
set(CAMLYN_SANITIZER_ENV ${CMAKE_BINARY_DIR}/SanitizerEnvironment.cmake)
file(CONFIGURE OUTPUT ${CAMLYN_SANITIZER_ENV} CONTENT [[
set(ENV{ASAN_OPTIONS} "halt_on_error=1:print_stacktrace=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1")
set(ENV{LSAN_OPTIONS} "suppressions=@CAMLYN_LSAN_SUPPRESSIONS@:print_suppressions=0")
set(ENV{UBSAN_OPTIONS} "halt_on_error=1:print_stacktrace=1")
# GStreamer's plugin scanner helper is not instrumented and cannot load our instrumented
# still filter (it would then be remembered as broken): scan in the process itself, into a
# registry of this build's own.
set(ENV{GST_REGISTRY_FORK} "no")
set(ENV{GST_REGISTRY} "@CMAKE_BINARY_DIR@/tests/gst-registry-all.bin")
]] @ONLY)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${CAMLYN_SANITIZER_ENV})
