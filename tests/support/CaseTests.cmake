# Read by ctest when it starts: makes each case of a test program a CTest test of its own, with
# the labels, time limit and cost of the file the case is written in. The build writes, for each
# such program, a file of calls (cmake/VtTargets.cmake, vt_test_cases):
#
#   vt_case_program(<program> <working folder> <listing cache> <environment> <default labels>)
#   vt_case_file(<test file> <labels> <time limit> <cost> <pattern of long cases>)...
#   vt_case_tests()
#
# The program lists its cases with their files (--vt_list_files) once each time it is built.

macro(vt_case_program program working_dir listing environment labels)
  set(vt_case_program "${program}")
  set(vt_case_working_dir "${working_dir}")
  set(vt_case_listing "${listing}")
  set(vt_case_environment "${environment}")
  set(vt_case_labels "${labels}")
  set(vt_case_files "")
endmacro()

macro(vt_case_file file labels timeout cost long)
  list(APPEND vt_case_files "${file}")
  set("vt_case_labels_${file}" "${labels}")
  set("vt_case_timeout_${file}" "${timeout}")
  set("vt_case_cost_${file}" "${cost}")
  set("vt_case_long_${file}" "${long}")
endmacro()

function(vt_case_tests)
  get_filename_component(program_name "${vt_case_program}" NAME)
  if(NOT EXISTS "${vt_case_program}")
    add_test(${program_name}_NOT_BUILT ${program_name}_NOT_BUILT)
    return()
  endif()
  if(NOT EXISTS "${vt_case_listing}" OR "${vt_case_program}" IS_NEWER_THAN "${vt_case_listing}")
    execute_process(COMMAND "${vt_case_program}" --vt_list_files
                    WORKING_DIRECTORY "${vt_case_working_dir}"
                    OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${vt_case_program} --vt_list_files failed (${result})")
    endif()
    file(WRITE "${vt_case_listing}" "${listing}")
  endif()
  file(STRINGS "${vt_case_listing}" lines)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([^\t]*)\t([^\t]*)\t(.*)$")
      continue()
    endif()
    set(file "${CMAKE_MATCH_1}")
    set(filter "${CMAKE_MATCH_2}")
    set(name "${CMAKE_MATCH_3}")
    add_test("${name}" "${vt_case_program}" "--gtest_filter=${filter}"
             --gtest_also_run_disabled_tests)
    set_tests_properties("${name}" PROPERTIES
      WORKING_DIRECTORY "${vt_case_working_dir}" SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
      ENVIRONMENT "${vt_case_environment}" LABELS "${vt_case_labels}" TIMEOUT 600)
    list(FIND vt_case_files "${file}" index)
    if(index EQUAL -1)
      continue()
    endif()
    set_tests_properties("${name}" PROPERTIES LABELS "${vt_case_labels_${file}}"
      TIMEOUT ${vt_case_timeout_${file}} COST ${vt_case_cost_${file}})
    if(NOT "${vt_case_long_${file}}" STREQUAL "" AND name MATCHES "${vt_case_long_${file}}")
      set_tests_properties("${name}" PROPERTIES LABELS "${vt_case_labels_${file}};long"
        TIMEOUT 1800)
    endif()
  endforeach()
endfunction()
