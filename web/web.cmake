# The web page: the game and the web host compiled to WebAssembly by
# emscripten, with the page's own scripts appended to the one .js file.
# Included by the top-level CMakeLists.txt when configured with emcmake, once
# the game's and the devices' folders are added.

set(PLINKVORT_WEB_OUTPUT "${CMAKE_BINARY_DIR}" CACHE PATH "Folder the page is built into")

set(web_dir ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(bridge ${CMAKE_CURRENT_SOURCE_DIR}/devices/web/web_bridge.js)
# In this order: each uses what the ones before it define.
set(page_scripts ${web_dir}/keys.js ${web_dir}/gamepad.js ${web_dir}/audio.js ${web_dir}/page.js)

add_executable(plinkvort_web
  programs/web/web_main.cpp
  devices/web/web_host.cpp
  devices/web/web_audio.cpp
  devices/web/web_input.cpp
)
target_link_libraries(plinkvort_web PRIVATE plinkvort_game plinkvort_devices plinkvort_picture)
list(TRANSFORM page_scripts PREPEND "--extern-post-js=" OUTPUT_VARIABLE page_script_options)
target_link_options(plinkvort_web PRIVATE
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['web_wait','web_exit']"
  -sASYNCIFY_STACK_SIZE=16384
  -sMODULARIZE=1
  -sEXPORT_NAME=createPlinkvort
  -sENVIRONMENT=web
  -sFILESYSTEM=0
  -sINITIAL_MEMORY=16777216
  --js-library=${bridge}
  ${page_script_options}
)
set_target_properties(plinkvort_web PROPERTIES
  OUTPUT_NAME plinkvort
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${PLINKVORT_WEB_OUTPUT}
  LINK_DEPENDS "${bridge};${page_scripts}"
)
add_custom_command(TARGET plinkvort_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_dir}/index.html ${web_dir}/favicon.svg ${PLINKVORT_WEB_OUTPUT}
)

# The play frame timing (bench/frame_timing), for node: built on request.
add_executable(plinkvort_frame_timing EXCLUDE_FROM_ALL
  bench/frame_timing/frame_timing.cpp
  bench/frame_timing/timing_host.cpp
)
target_link_libraries(plinkvort_frame_timing PRIVATE plinkvort_game plinkvort_devices)
target_link_options(plinkvort_frame_timing PRIVATE -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
  -sASYNCIFY "-sASYNCIFY_IMPORTS=['timing_yield']" --js-library=${CMAKE_CURRENT_SOURCE_DIR}/bench/frame_timing/timing_bridge.js)
set_target_properties(plinkvort_frame_timing PROPERTIES OUTPUT_NAME frame_timing SUFFIX .js)
