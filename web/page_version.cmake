# Writes the page's service worker: PAGE_DIR/service_worker.js is WORKER
# after the page's files it keeps (FILES: names in PAGE_DIR, separated by
# commas), each with the SHA-256 digest of its contents, and their version,
# a digest of those names and digests, so any change to a file makes a new
# worker and a new cache, and the worker can tell this build's files from
# another's. Written only when it changes.
#   cmake -DPAGE_DIR=DIR -DWORKER=web/service_worker.js -DFILES=index.html,... -P web/page_version.cmake

foreach(variable PAGE_DIR WORKER FILES)
  if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
    message(FATAL_ERROR "page_version.cmake: ${variable} is not given\n"
      "usage: cmake -DPAGE_DIR=DIR -DWORKER=FILE -DFILES=NAME,... -P page_version.cmake")
  endif()
endforeach()

string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
set(names "")
foreach(name IN LISTS FILES)
  if(NOT EXISTS "${PAGE_DIR}/${name}" OR IS_DIRECTORY "${PAGE_DIR}/${name}")
    message(FATAL_ERROR "page_version.cmake: the page's file '${PAGE_DIR}/${name}' is missing")
  endif()
  file(SHA256 "${PAGE_DIR}/${name}" digest)
  string(APPEND digests "${name} ${digest}\n")
  list(APPEND names "  '${name}': '${digest}',")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 version)
list(JOIN names "\n" names)

file(READ "${WORKER}" worker)
set(text "// Made by the build (web/page_version.cmake) from web/service_worker.js.\n'use strict';\n")
string(APPEND text "const PAGE_FILES = {\n${names}\n};\n")
string(APPEND text "const PAGE_VERSION = '${version}';\n\n${worker}")

set(out "${PAGE_DIR}/service_worker.js")
if(EXISTS "${out}")
  file(READ "${out}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${out}" "${text}")
