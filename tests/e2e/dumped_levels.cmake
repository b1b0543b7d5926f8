# The built-in levels written out with --dump-levels and played back with
# --levels play exactly as no --levels at all: each script's state lines,
# trace, sound and every shot are the same bytes both ways.
# -DRUNNER=... -DWORK_DIR=... -DSCRIPTS=a.script,b.script|OPTION|... (options after a script, by |)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
  COMMAND "${RUNNER}" --dump-levels
  OUTPUT_FILE "${WORK_DIR}/built_in.pvl"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "--dump-levels ended with status ${status}")
endif()
string(REPLACE "," ";" scripts "${SCRIPTS}")
foreach(entry IN LISTS scripts)
  string(REPLACE "|" ";" words "${entry}")
  list(POP_FRONT words script)
  get_filename_component(name "${script}" NAME_WE)
  foreach(way plain levels)
    set(folder "${WORK_DIR}/${name}/${way}")
    file(MAKE_DIRECTORY "${folder}")
    set(levels)
    if(way STREQUAL levels)
      set(levels --levels "${WORK_DIR}/built_in.pvl")
    endif()
    execute_process(
      COMMAND "${RUNNER}" ${levels} ${words} --trace run.trace --wav run.wav "${script}"
      WORKING_DIRECTORY "${folder}"
      OUTPUT_FILE "${folder}/states.txt"
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${name} (${way}) ended with status ${status}")
    endif()
  endforeach()
  file(GLOB plain RELATIVE "${WORK_DIR}/${name}/plain" "${WORK_DIR}/${name}/plain/*")
  file(GLOB levels RELATIVE "${WORK_DIR}/${name}/levels" "${WORK_DIR}/${name}/levels/*")
  if(NOT plain STREQUAL levels)
    message(FATAL_ERROR "${name}: the runs wrote other files: ${plain} and, with --levels, ${levels}")
  endif()
  foreach(file IN LISTS plain)
    execute_process(
      COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/${name}/plain/${file}" "${WORK_DIR}/${name}/levels/${file}"
      RESULT_VARIABLE different)
    if(different)
      message(FATAL_ERROR "${name}: ${file} differs with --levels of the dumped levels (${WORK_DIR}/${name})")
    endif()
  endforeach()
  list(LENGTH plain count)
  message(STATUS "${name}: ${count} files the same both ways")
endforeach()
