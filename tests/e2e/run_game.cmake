# Runs the headless game on a script and compares its trace and final
# screenshot, byte for byte, with the expected files.
# -DRUNNER=... -DSCRIPT=... -DEXPECTED_DIR=... -DWORK_DIR=... -DNAME=...
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
  COMMAND "${RUNNER}" --trace "${NAME}.trace" "${SCRIPT}"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE status
  OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the headless run ended with status ${status}")
endif()
foreach(file "${NAME}.trace" "${NAME}.png")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/${file}" "${EXPECTED_DIR}/${file}"
    RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${file} differs from the expected ${EXPECTED_DIR}/${file}; "
                        "if play was meant to change, run tests/e2e/regenerate_game.sh")
  endif()
endforeach()
