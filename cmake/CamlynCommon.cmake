# Warnings and sanitizers shared by every target of the tree.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(CAMLYN_FUZZ)
  # Coverage for libFuzzer in every library the fuzz targets link.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(CAMLYN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# camlyn_add_test(NAME SOURCES a.cpp b.cpp LIBS x y [QT])
# One GoogleTest executable, kept out of the program folder, registered with CTest.
function(camlyn_add_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
      CAMLYN_PROGRAM_DIR="${CAMLYN_PROGRAM_DIR}/"
      CAMLYN_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data/"
      CAMLYN_SOURCE_DIR="${PROJECT_SOURCE_DIR}/")
  add_test(NAME ${name} COMMAND ${name})
  set(env "CAMLYN_PROGRAM_DIR=${CAMLYN_PROGRAM_DIR}/")
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300 ${T_PROPERTIES})
endfunction()

# Subsystem folders are added when present, so that each can grow on its own.
macro(camlyn_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endmacro()
