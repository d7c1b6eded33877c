# Compiler flags shared by every target of the project.
add_compile_options(-Wall -Wextra)

if(ZELVARO_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(ZELVARO_SANITIZE STREQUAL "thread")
  # Boost.Asio's fenced blocks use atomic_thread_fence, which GCC warns TSan cannot model; the
  # fences guard Asio's own handoffs, which TSan sees through the mutexes around them.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  add_link_options(-fsanitize=thread)
endif()

if(ZELVARO_FUZZ)
  # Every project library carries the coverage counters (the fuzz targets add libFuzzer's driver
  # when they link), so the fuzzers are steered by the parsers' own branches, not the harnesses'.
  # The fuzz preset also builds with ZELVARO_SANITIZE=address, which adds the address and undefined
  # checks above to the same code.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZELVARO_FUZZ needs clang (the fuzz preset selects it)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Asserts stay on in every build: RelWithDebInfo would otherwise define NDEBUG.
string(REPLACE "-DNDEBUG" "" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
string(REPLACE "-DNDEBUG" "" CMAKE_C_FLAGS_RELWITHDEBINFO "${CMAKE_C_FLAGS_RELWITHDEBINFO}")

# Glob a folder's sources; new files are picked up when the build runs.
function(zelvaro_glob out)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${_files} PARENT_SCOPE)
endfunction()
