# Runs the headless game on a script and compares its trace and final
# screenshot, byte for byte, with the expected files, and every other shot of
# the run with the screenshot of that name in DOCS_DIR.
# -DRUNNER=... -DSCRIPT=... -DEXPECTED_DIR=... -DWORK_DIR=... -DNAME=... -DDOCS_DIR=...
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
file(GLOB shots RELATIVE "${WORK_DIR}" "${WORK_DIR}/*.png")
list(REMOVE_ITEM shots "${NAME}.png")
foreach(file IN LISTS shots)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/${file}" "${DOCS_DIR}/${file}"
    RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${file} differs from the screenshot ${DOCS_DIR}/${file}; "
                        "if play was meant to change, run tests/e2e/regenerate_game.sh")
  endif()
endforeach()
