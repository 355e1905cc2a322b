# Fails, naming the files, when a C++ source differs from what clang-format makes of it.
# Run with -DSOURCE_ROOT=<repository root> -DCLANG_FORMAT=<clang-format>.
cmake_minimum_required(VERSION 3.25)
set(folders platform runtime ride camera_controls level_ui menus content autopilot app tests bench fuzz)
set(sources "")
foreach(folder ${folders})
  file(GLOB_RECURSE found ${SOURCE_ROOT}/${folder}/*.h ${SOURCE_ROOT}/${folder}/*.cpp)
  list(APPEND sources ${found})
endforeach()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
  RESULT_VARIABLE result ERROR_VARIABLE report)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]*: error:" places "${report}")
  list(TRANSFORM places REPLACE ":[0-9]+:[0-9]+: error:" "")
  list(REMOVE_DUPLICATES places)
  list(JOIN places "\n" text)
  message(FATAL_ERROR "not formatted (run clang-format -i on them):\n${text}")
endif()
