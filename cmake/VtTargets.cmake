# With VT_STD_PCH, one precompiled header of the standard library headers the game's sources
# use most, which every source of the game and its tools then includes first. Each source is
# still a translation unit of its own (a source that needs another source's code still fails
# to compile); only the parsing of these headers is shared. Its flags are every target's.
if(VT_STD_PCH)
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/StdPch.cpp"
       CONTENT "// The translation unit that carries the standard library's precompiled header.\n")
  add_library(vt_std_pch STATIC EXCLUDE_FROM_ALL "${CMAKE_BINARY_DIR}/StdPch.cpp")
  set(std_headers
    algorithm array atomic chrono cmath cstddef cstdint cstdio cstdlib cstring filesystem
    functional map memory mutex optional set string string_view system_error utility vector)
  list(TRANSFORM std_headers REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:CXX>:<\\1>>")
  target_precompile_headers(vt_std_pch PRIVATE ${std_headers})
endif()

# vt_use_std_pch(<target>)
# The target's C++ sources include the standard library's precompiled header (with VT_STD_PCH).
function(vt_use_std_pch target)
  if(TARGET vt_std_pch)
    target_precompile_headers(${target} REUSE_FROM vt_std_pch)
  endif()
endfunction()

# vt_library(<name> <dir> [DEPS targets...] [PRIVATE_DEPS targets...])
# A static library (shared with VT_SHARED_LIBS) of every .cpp under <dir> (recursively). Headers are included as
# "<subsystem>/<file>.h" relative to src/. An empty folder gives an interface library,
# so a subsystem can be declared before its first source lands. Libraries are built only
# when a program needs them, so a build of a few tests compiles just what those tests use.
function(vt_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  if(sources)
    set(kind STATIC)
    if(VT_SHARED_LIBS)
      set(kind SHARED)
    endif()
    add_library(${name} ${kind} EXCLUDE_FROM_ALL ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    vt_use_std_pch(${name})
    # A program links a shared library's private dependencies too, as it would a static
    # library's: the same programs link in both kinds of build.
    if(VT_SHARED_LIBS)
      foreach(dep IN LISTS ARG_PRIVATE_DEPS)
        target_link_libraries(${name} INTERFACE "$<LINK_ONLY:${dep}>")
      endforeach()
    endif()
    # The game's own code carries the coverage the fuzz targets are guided by.
    if(VT_FUZZ)
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vt_test_code_flags(<target>)
# In a debug build, the code of a test, benchmark or fuzz program itself is compiled
# unoptimised (the heavy test macros compile twice as fast) and without debug information
# (a fifth less compile time and smaller links). The game's code under test keeps its own
# flags, so a sanitizer's report still names the file and line in the game's code; a frame
# of the test's own code is named by its function.
function(vt_test_code_flags target)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O0 -g0)
  endif()
endfunction()

# What every test program runs with: the dummy video and audio drivers, the leak check told
# which leaks of system libraries we do not own to leave out, and the address sanitizer's
# allocator told to keep the memory it took (it gave it back every five seconds, to fault it
# in afresh) and to hold 64 MB of freed memory rather than 256 MB. Most of the tests' processor
# time is the game and the checker decoding pictures under the sanitizer: every freed picture
# sat in the quarantine while the next one took fresh pages, and page faults were a third of
# that time. A use after free of the last 64 MB freed is still caught.
set(VT_TEST_ASAN_OPTIONS "ASAN_OPTIONS=allocator_release_to_os_interval_ms=-1:quarantine_size_mb=64")
set(VT_TEST_ENVIRONMENT SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp" "${VT_TEST_ASAN_OPTIONS}")

# vt_tests(<subsystem> [FOLDER <folder>] [PER_CASE] LIBS targets...)
# The tests of tests/<subsystem>/**/*_test.cpp (with FOLDER: only those under
# tests/<subsystem>/<folder>/), linked into one program, <subsystem>[_<folder>]_tests: a
# program of each file would link on its own, a large part of the test build. Each file is a
# translation unit of its own, as every source of the game is: a name one file keeps to itself
# (an anonymous namespace, a `using namespace`) never reaches another, a file that does not
# compile alone fails the build, and two files that define one external name fail the link.
# Each file is a CTest test named <subsystem>_<file> that runs the cases written in that file
# (the program's --vt_file flag, tests/support/main/TestMain.cpp) as one process: starting a
# sanitized program and checking it for leaks at its end takes about a tenth of a second, more
# than most cases take. A test of the program checks that each of its cases is written in one
# of its files.
# With PER_CASE each case is a CTest test of its own instead (cases that run the game program,
# open windows or play long tables, so they run side by side and each has its own time limit
# and labels): vt_test_cases.
# Tests find their fixtures through VT_TEST_DATA_DIR and may write under VT_TEST_OUTPUT_DIR.
function(vt_tests subsystem)
  cmake_parse_arguments(ARG "PER_CASE" "FOLDER" "LIBS" ${ARGN})
  if(VT_TEST_SUBSYSTEMS AND NOT subsystem IN_LIST VT_TEST_SUBSYSTEMS)
    return()
  endif()
  vt_test_sources(${subsystem} "${ARG_FOLDER}" tests)
  if(NOT tests)
    return()
  endif()
  set(program ${subsystem}_tests)
  if(ARG_FOLDER)
    set(program ${subsystem}_${ARG_FOLDER}_tests)
  endif()
  vt_test_program(${program} "${tests}" "${ARG_LIBS}")
  # Each file's test knows the program that holds it (vt_test_target).
  foreach(test_source IN LISTS tests)
    vt_test_name(${subsystem} "${test_source}" name)
    set_property(GLOBAL PROPERTY VT_TEST_PROGRAM_${name} ${program})
  endforeach()
  if(ARG_PER_CASE)
    vt_test_cases(${subsystem} ${program} "${tests}")
    return()
  endif()
  foreach(test_source IN LISTS tests)
    vt_test_name(${subsystem} "${test_source}" name)
    vt_test_properties(${subsystem} ${name} labels timeout cost)
    if(DEFINED VT_LONG_TESTS_${name})
      message(FATAL_ERROR "${name} has long cases: its subsystem's tests need PER_CASE")
    endif()
    add_test(NAME ${name} COMMAND ${program} "--vt_file=${test_source}"
             WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${name} PROPERTIES
      LABELS "${labels}" ENVIRONMENT "${VT_TEST_ENVIRONMENT}" TIMEOUT ${timeout} COST ${cost})
  endforeach()
  set(files_list "${CMAKE_CURRENT_BINARY_DIR}/${program}_files.txt")
  list(JOIN tests "\n" files)
  file(WRITE "${files_list}" "${files}\n")
  add_test(NAME ${program}.EachCaseRunsInOneTest
           COMMAND bash "${PROJECT_SOURCE_DIR}/tests/support/check-test-files.sh"
                   $<TARGET_FILE:${program}> "${files_list}")
  set_tests_properties(${program}.EachCaseRunsInOneTest PROPERTIES
    LABELS "${subsystem}" ENVIRONMENT "${VT_TEST_ENVIRONMENT}")
endfunction()

# The test sources of a subsystem (of one of its folders when given), as VT_TEST_FOLDERS
# keeps them. The tests of a demo program are named after it ("SoundDemo", "gfx_demo") and run
# the program: a build that leaves the tools out leaves them out too.
function(vt_test_sources subsystem folder out)
  set(root "${PROJECT_SOURCE_DIR}/tests/${subsystem}")
  if(folder)
    set(root "${root}/${folder}")
  endif()
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${root}/*_test.cpp")
  set(kept "")
  foreach(test_source IN LISTS tests)
    get_filename_component(stem "${test_source}" NAME_WE)
    if(NOT VT_BUILD_TOOLS AND stem MATCHES "(Demo|_demo)_test$")
      continue()
    endif()
    if(VT_TEST_FOLDERS)
      set(in_folders FALSE)
      foreach(kept_folder IN LISTS VT_TEST_FOLDERS)
        if(test_source MATCHES "^${PROJECT_SOURCE_DIR}/tests/${kept_folder}/")
          set(in_folders TRUE)
        endif()
      endforeach()
      if(NOT in_folders)
        continue()
      endif()
    endif()
    list(APPEND kept "${test_source}")
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

# <subsystem>_<file>: the name of a test file's CTest test (or, with PER_CASE, its program).
function(vt_test_name subsystem test_source out)
  get_filename_component(stem "${test_source}" NAME_WE)
  string(REGEX REPLACE "_test$" "" stem "${stem}")
  set(${out} "${subsystem}_${stem}" PARENT_SCOPE)
endfunction()

# A test program of the sources, linked with the libraries, the test framework, the support and
# the tests' main (tests/support/main). Each source is compiled alone, even in a unity build.
function(vt_test_program target sources libs)
  add_executable(${target} ${sources})
  set_property(TARGET ${target} PROPERTY UNITY_BUILD OFF)
  target_link_libraries(${target} PRIVATE ${libs} vt_test_support vt_test_main GTest::gmock)
  # The test framework's and the most used headers are parsed once for all test programs.
  if(TARGET vt_test_pch)
    target_precompile_headers(${target} REUSE_FROM vt_test_pch)
  endif()
  vt_test_code_flags(${target})
endfunction()

# The labels, time limit and cost of a test named <subsystem>_<file>, as vt_test_labels,
# vt_test_timeout and vt_test_cost gave them.
# The time limit only catches a hang: a machine loaded many times over makes a test of a few
# seconds take minutes. Without times of an earlier run, ctest starts the tests it was told are
# long first.
function(vt_test_properties subsystem name labels_out timeout_out cost_out)
  set(labels "${subsystem}")
  if(DEFINED VT_TEST_LABELS_${name})
    list(APPEND labels ${VT_TEST_LABELS_${name}})
  endif()
  set(timeout 600)
  if(DEFINED VT_TEST_TIMEOUT_${name})
    set(timeout ${VT_TEST_TIMEOUT_${name}})
  endif()
  set(cost 0)
  if(DEFINED VT_TEST_COST_${name})
    set(cost ${VT_TEST_COST_${name}})
  endif()
  set(${labels_out} "${labels}" PARENT_SCOPE)
  set(${timeout_out} ${timeout} PARENT_SCOPE)
  set(${cost_out} ${cost} PARENT_SCOPE)
endfunction()

# Each case of a PER_CASE program is a CTest test of its own, added when ctest starts
# (tests/support/CaseTests.cmake): the program lists its cases with the file each is written in
# (--vt_list_files), and a case takes the labels, time limit and cost of its file. A test file
# that runs in real time or opens a real window carries a second label (set with
# vt_test_labels before its subsystem's vt_tests), so a quick run can leave its cases out.
# Cases whose names match a pattern given with vt_long_tests get the label "long" besides (and
# a longer time limit): the default run leaves them out.
function(vt_test_cases subsystem program tests)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}")
  set(content "include([==[${PROJECT_SOURCE_DIR}/tests/support/CaseTests.cmake]==])\n")
  string(APPEND content "vt_case_program([==[$<TARGET_FILE:${program}>]==] [==[${dir}]==]\n"
    "  [==[${dir}/${program}_cases.txt]==] [==[${VT_TEST_ENVIRONMENT}]==] ${subsystem})\n")
  foreach(test_source IN LISTS tests)
    vt_test_name(${subsystem} "${test_source}" name)
    if(NOT (DEFINED VT_TEST_LABELS_${name} OR DEFINED VT_LONG_TESTS_${name} OR
            DEFINED VT_TEST_TIMEOUT_${name} OR DEFINED VT_TEST_COST_${name}))
      continue()
    endif()
    vt_test_properties(${subsystem} ${name} labels timeout cost)
    string(APPEND content "vt_case_file([==[${test_source}]==] [==[${labels}]==] ${timeout} "
      "${cost} [==[${VT_LONG_TESTS_${name}}]==])\n")
  endforeach()
  string(APPEND content "vt_case_tests()\n")
  set(include_file "${dir}/${program}_cases.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# vt_test_target(<name> <out>)
# The program that holds the test <name> (<subsystem>_<file>): the program of its subsystem's
# files, or its own; empty when the build has no such test.
function(vt_test_target name out)
  get_property(program GLOBAL PROPERTY VT_TEST_PROGRAM_${name})
  if(NOT program AND TARGET ${name})
    set(program ${name})
  endif()
  set(${out} "${program}" PARENT_SCOPE)
endfunction()

# vt_test_labels(<label> programs...)
# Gives the test programs (named <subsystem>_<file>) another label beside their subsystem:
# "realtime" for tests that wait on the wall clock or a sound device, "window" for tests that
# open a real window (Xvfb). `ctest -LE "realtime|window"` leaves them out.
macro(vt_test_labels label)
  foreach(program ${ARGN})
    list(APPEND VT_TEST_LABELS_${program} "${label}")
  endforeach()
endmacro()

# vt_test_timeout(<seconds> programs...)
# The time limit of each test of the programs, instead of ten minutes.
macro(vt_test_timeout seconds)
  foreach(program ${ARGN})
    set(VT_TEST_TIMEOUT_${program} "${seconds}")
  endforeach()
endmacro()

# vt_test_cost(<cost> programs...)
# How long each test of the programs takes, relative to the others (ctest's COST: seconds of
# a loaded run). With two cores, a long test started last leaves the other core idle to its
# end; ctest starts the costliest first until a run of its own has recorded real times.
macro(vt_test_cost cost)
  foreach(program ${ARGN})
    set(VT_TEST_COST_${program} "${cost}")
  endforeach()
endmacro()

# vt_long_tests(<program> <regex>)
# The tests of the program whose names match the pattern are labelled "long": a long table or
# soak that the default run (`ctest --preset test`) leaves to `ctest --preset long`, keeping a
# sample of its own.
macro(vt_long_tests program regex)
  set(VT_LONG_TESTS_${program} "${regex}")
endmacro()

# vt_benchmark(<name> <source> LIBS targets...)
function(vt_benchmark name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} "${source}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  # A debug build only smoke-runs the benchmarks (the game's code they measure keeps its flags).
  vt_test_code_flags(${name})
  if(TARGET vt_bench_pch)
    target_precompile_headers(${name} REUSE_FROM vt_bench_pch)
  else()
    vt_use_std_pch(${name})
  endif()
endfunction()

# vt_fuzzer(<name> <source> LIBS targets...)
# A libFuzzer program and a CTest case that runs it over its seed corpus
# (fuzz/corpus/<name>/) plus a bounded number of new inputs. New inputs go to a scratch
# folder in the build tree, never into the source tree.
set(VT_FUZZ_RUNS 10000 CACHE STRING "New inputs each fuzz target tries under ctest")
set(VT_FUZZ_SECONDS 5 CACHE STRING "Time limit of each fuzz target under ctest")
function(vt_fuzzer name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} "${source}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  # The input's way into the game's readers, compiled as the tests are (the readers keep
  # their flags).
  vt_test_code_flags(${name})
  if(TARGET vt_fuzz_pch)
    target_precompile_headers(${name} REUSE_FROM vt_fuzz_pch)
  endif()
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/scratch/${name}")
  file(MAKE_DIRECTORY "${scratch}")
  set(seeds "${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}")
  add_test(NAME ${name}
    COMMAND ${name} -runs=${VT_FUZZ_RUNS} -max_total_time=${VT_FUZZ_SECONDS}
            -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "${scratch}" "${seeds}")
  set_tests_properties(${name} PROPERTIES LABELS "fuzz" TIMEOUT 600
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()
