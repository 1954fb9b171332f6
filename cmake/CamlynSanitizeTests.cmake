# Sanitizer builds: every test CTest runs, in any folder and added at any time, gets the same
# sanitizer options and the leak suppressions. CTest reads the generated script before it
# starts any test of this build, and the tests inherit its environment; a test's own
# ENVIRONMENT still wins for the variables it names.
set(CAMLYN_LSAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp)
set(CAMLYN_SANITIZER_ENV ${CMAKE_BINARY_DIR}/SanitizerEnvironment.cmake)
file(CONFIGURE OUTPUT ${CAMLYN_SANITIZER_ENV} CONTENT [[
# System libraries are built without frame pointers: only the slow unwinder gives a leak the
# whole stack that the suppressions need to tell their allocations from ours.
set(ENV{ASAN_OPTIONS} "halt_on_error=1:print_stacktrace=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:fast_unwind_on_malloc=0:malloc_context_size=40")
set(ENV{LSAN_OPTIONS} "suppressions=@CAMLYN_LSAN_SUPPRESSIONS@:print_suppressions=0")
set(ENV{UBSAN_OPTIONS} "halt_on_error=1:print_stacktrace=1")
# GLib's slice allocator carves objects (GStreamer elements among them) out of its own blocks,
# where a leaked one would never be seen: every object gets its own allocation instead.
set(ENV{G_SLICE} "always-malloc")
set(ENV{G_DEBUG} "gc-friendly")
# GStreamer's plugin scanner helper is not instrumented and cannot load our instrumented
# still filter (it would then be remembered as broken): scan in the process itself, into a
# registry of this build's own.
set(ENV{GST_REGISTRY_FORK} "no")
set(ENV{GST_REGISTRY} "@CMAKE_BINARY_DIR@/tests/gst-registry-all.bin")
]] @ONLY)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${CAMLYN_SANITIZER_ENV})
