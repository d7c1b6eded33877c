# Checks that every project include of the product code points down the layer order of
# docs/layers.md (or stays in its own layer).
#
#   cmake -DSOURCE_DIR=<tree> -P IncludeOrder.cmake
#
# Reads every `#include "..."` of the .h/.hpp/.inl/.c/.cpp files under Classes/, qelkit/, platform/
# and android/ of <tree>, finds the file it names (beside the including file, then in the include
# roots), and fails on an include that points up the order, on an include it cannot find, on a
# source file in a folder no layer holds, and on an exception below that no include uses any more.
# tools/ and tests/ are not read: they may include anything.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<source tree> -P IncludeOrder.cmake")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

# The layers, lowest first: "name=folder[,folder...]". A file may include its own layer and the
# layers before it. Folders named here that do not exist yet are the planned homes of their layer.
set(LAYERS
  "engine=platform/engine"
  "qelkit=qelkit"
  "records=Classes/records"
  "frame=Classes/frame"
  "rest=Classes/rest"
  "chat=Classes/chat"
  "net=Classes/net"
  "screens=Classes/screens,Classes/popups,Classes/controls,Classes/utils,Classes/MessageBoxDialog"
  "game=Classes/game"
  "table=Classes/table"
  "features=Classes/account,Classes/social,Classes/shop"
  "android=android"
  "app=Classes/app"
  # The JVM host that runs the library in tests, not part of the product: nothing may include it.
  "standin=platform/android"
)

# Where `#include "a/b.h"` is looked for when it is not beside the including file.
set(INCLUDE_ROOTS
  Classes
  qelkit/include
  platform/engine/include
  platform/android/host/include
  android
)

# The prescribed exceptions: "including file|include as written|reason".
set(EXCEPTIONS
  "platform/android/host/JvmTestEnvironment.cpp|TestHooks.h|the JVM host's GoogleTest environment is test support itself: it hooks into the test main of tests/support"
)

set(CHECKED_FOLDERS Classes qelkit platform android)

# --- layers -----------------------------------------------------------------------------------
set(_rank 0)
set(_folders "")
foreach(_layer IN LISTS LAYERS)
  string(REPLACE "=" ";" _parts "${_layer}")
  list(GET _parts 0 _name)
  list(GET _parts 1 _list)
  string(REPLACE "," ";" _list "${_list}")
  foreach(_folder IN LISTS _list)
    set(_rank_of_${_folder} ${_rank})
    set(_name_of_${_folder} ${_name})
    list(APPEND _folders ${_folder})
  endforeach()
  math(EXPR _rank "${_rank} + 1")
endforeach()
# Longest folders first, so that platform/android wins over a shorter prefix.
list(SORT _folders ORDER DESCENDING)

# Sets <out> to the layer folder holding <path> (relative to SOURCE_DIR), or to "".
function(folder_of path out)
  foreach(_folder IN LISTS _folders)
    string(LENGTH "${_folder}/" _len)
    string(SUBSTRING "${path}" 0 ${_len} _head)
    if(_head STREQUAL "${_folder}/")
      set(${out} ${_folder} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# --- exceptions -------------------------------------------------------------------------------
set(_exception_keys "")
foreach(_entry IN LISTS EXCEPTIONS)
  string(REPLACE "|" ";" _parts "${_entry}")
  list(GET _parts 0 _file)
  list(GET _parts 1 _include)
  list(APPEND _exception_keys "${_file}|${_include}")
endforeach()
set(_exceptions_used "")

# --- the check --------------------------------------------------------------------------------
set(_faults "")
set(_sources "")
foreach(_top IN LISTS CHECKED_FOLDERS)
  file(GLOB_RECURSE _found RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/${_top}/*.h" "${SOURCE_DIR}/${_top}/*.hpp" "${SOURCE_DIR}/${_top}/*.inl"
    "${SOURCE_DIR}/${_top}/*.c" "${SOURCE_DIR}/${_top}/*.cpp")
  list(APPEND _sources ${_found})
endforeach()
list(SORT _sources)

set(_edges 0)
foreach(_file IN LISTS _sources)
  folder_of("${_file}" _from)
  if(_from STREQUAL "")
    list(APPEND _faults "${_file}: its folder is in no layer (place it in docs/layers.md and ${CMAKE_CURRENT_LIST_FILE})")
    continue()
  endif()
  get_filename_component(_dir "${_file}" DIRECTORY)
  file(STRINGS "${SOURCE_DIR}/${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" _include "${_line}")
    set(_target "")
    foreach(_root IN ITEMS "${_dir}" ${INCLUDE_ROOTS})
      if(EXISTS "${SOURCE_DIR}/${_root}/${_include}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${_root}/${_include}")
        file(RELATIVE_PATH _target "${SOURCE_DIR}" "${SOURCE_DIR}/${_root}/${_include}")
        break()
      endif()
    endforeach()
    math(EXPR _edges "${_edges} + 1")
    if("${_file}|${_include}" IN_LIST _exception_keys)
      list(APPEND _exceptions_used "${_file}|${_include}")
      continue()
    endif()
    if(_target STREQUAL "")
      list(APPEND _faults "${_file}: includes \"${_include}\", which is in none of the include roots")
      continue()
    endif()
    folder_of("${_target}" _to)
    if(_to STREQUAL "")
      list(APPEND _faults "${_file}: includes ${_target}, which is outside every layer")
    elseif(${_rank_of_${_to}} GREATER ${_rank_of_${_from}})
      list(APPEND _faults
        "${_file} (${_name_of_${_from}}) includes ${_target} (${_name_of_${_to}}): an include must point down the layer order")
    endif()
  endforeach()
endforeach()

foreach(_key IN LISTS _exception_keys)
  if(NOT _key IN_LIST _exceptions_used)
    list(APPEND _faults "exception \"${_key}\" matches no include any more: remove it from the list")
  endif()
endforeach()

list(LENGTH _sources _count)
if(_faults)
  list(LENGTH _faults _fault_count)
  foreach(_fault IN LISTS _faults)
    message(STATUS "layer fault: ${_fault}")
  endforeach()
  message(FATAL_ERROR "${_fault_count} layer fault(s) in ${_count} files (the order is in docs/layers.md)")
endif()
message(STATUS "layers: ${_edges} includes of ${_count} files point down the order")
