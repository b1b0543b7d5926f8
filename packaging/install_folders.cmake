# The folders an install makes, for the README's uninstall: CMake lists the
# files it installed in install_manifest.txt but not the folders it made for
# them, and removing only the files leaves those behind, empty. The first
# install step notes which of the folders the game installs into are there
# already; the last writes install_folders.txt beside install_manifest.txt:
# the folders of the installed files (and their parents under the prefix)
# that were not there before, deepest first, for `rmdir` once they are empty.
# A folder that was there before is never listed.

set(PLINKVORT_INSTALL_FOLDERS_FILE ${CMAKE_BINARY_DIR}/install_folders.txt)

# Included before the subdirectories, so that this runs first.
install(CODE [[
  cmake_policy(PUSH)
  cmake_policy(VERSION 3.25)
  set(plinkvort_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(plinkvort_folders_before "")
  foreach(pattern "" bin games share share/applications share/metainfo share/man share/man/man6 share/doc
                  share/doc/plinkvort share/doc/plinkvort/docs share/games share/games/plinkvort
                  share/games/plinkvort/levels share/icons share/icons/hicolor share/icons/hicolor/* share/icons/hicolor/*/apps)
    file(GLOB found LIST_DIRECTORIES true "${plinkvort_root}/${pattern}")
    foreach(folder IN LISTS found)
      if(IS_DIRECTORY "${folder}")
        list(APPEND plinkvort_folders_before "${folder}")
      endif()
    endforeach()
  endforeach()
  cmake_policy(POP)
]])

# After every other install step, at the end of the top folder's list.
set(plinkvort_end [[
  cmake_policy(PUSH)
  cmake_policy(VERSION 3.25)
  set(plinkvort_made "")
  string(LENGTH "${plinkvort_root}/" plinkvort_root_length)
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    get_filename_component(folder "${file}" DIRECTORY)
    # Up to the prefix, which is never the install's to remove.
    set(climbing ON)
    while(climbing)
      string(LENGTH "${folder}" length)
      string(FIND "${folder}" "${plinkvort_root}/" at)
      if(at EQUAL 0 AND length GREATER_EQUAL plinkvort_root_length AND NOT folder IN_LIST plinkvort_folders_before)
        list(APPEND plinkvort_made "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
      else()
        set(climbing OFF)
      endif()
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES plinkvort_made)
  # Deepest first: a folder comes before the folder it is in.
  list(SORT plinkvort_made ORDER DESCENDING)
  list(JOIN plinkvort_made "\n" plinkvort_lines)
  if(plinkvort_made)
    string(APPEND plinkvort_lines "\n")
  endif()
  # Not for a package's install (into CPack's staging folder): its package
  # manager keeps its folders.
  if(NOT PLINKVORT_DEBIAN_GAMES_DIR)
    file(WRITE "@PLINKVORT_INSTALL_FOLDERS_FILE@" "${plinkvort_lines}")
  endif()
  cmake_policy(POP)
]])
string(CONFIGURE "${plinkvort_end}" plinkvort_end @ONLY)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL install CODE "${plinkvort_end}")
