# Shared helpers for the subsystem libraries, executables and tests.

# Sixteen library sources to a unit: the shared headers and the inline functions they bring are
# compiled once for twice the sources of a unit of eight, which took a fifth off the product
# configuration's build (a unit built with optimisation spends most of its time in the compiler's
# back end, which a larger batch shares less of: under the sanitizers, a lightly optimised
# library's two units of eight took a seventh more than one of sixteen). Thirty-two gave no more:
# built cold side by side, the product configuration took 632 CPU s against 647 and the sanitizer
# configuration 991 against 998, within the spread of such builds. The test units, far more
# header-bound, are batched thirty-two to a unit below.
set(VUDUDA_UNITY 16 CACHE STRING "Library sources compiled together per unit (0 or 1: each alone)")
# An unoptimised library's unit spends most of its time reading the headers its sources share,
# which a unit reads once: the libraries built unoptimised under the sanitizers take thirty-two
# (three units of eight took half as long again as one of twenty-four). With both sizes the
# sanitizer configuration's libraries took a fifth less CPU time than at eight to a unit (502
# against 628 CPU s, the two built side by side).
set(VUDUDA_UNITY_UNOPTIMISED 32 CACHE STRING
    "Sources per unit of the libraries built unoptimised under the sanitizers (VUDUDA_SANITIZE_UNOPTIMISED)")

# vududa_unity(<target> <size>): compiles the target's C++ sources <size> to a unit, in their
# order (the sources a unit must not take are marked SKIP_UNITY_BUILD_INCLUSION and compiled
# alone). A unit includes its sources by their paths relative to its own folder, so that it reads
# the same in every clone: the compiler cache then finds a unit compiled in another folder by its
# first key, the sources it reads, without preprocessing it again (a unit naming each source by its
# absolute path differs in every clone). Sizes below two leave the target as it is. The units are
# written once the calling directory is read, so that they take the sources and marks it adds
# after the target.
function(vududa_unity target size)
  # A deferred call reads its arguments when it runs: they are written into it here.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _vududa_unity_now ${target} ${size})")
endfunction()
function(_vududa_unity_now target size)
  if(NOT size GREATER 1)
    return()
  endif()
  get_target_property(_srcs ${target} SOURCES)
  get_target_property(_src_dir ${target} SOURCE_DIR)
  get_target_property(_bin_dir ${target} BINARY_DIR)
  set(_dir ${_bin_dir}/${target}.unity)
  set(_kept)
  set(_units)
  set(_text)
  set(_fill 0)
  foreach(_src IN LISTS _srcs)
    if(_src MATCHES "^\\$<")
      list(APPEND _kept ${_src})
      continue()
    endif()
    get_filename_component(_abs ${_src} ABSOLUTE BASE_DIR ${_src_dir})
    get_source_file_property(_skip ${_abs} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(_header ${_abs} HEADER_FILE_ONLY)
    if(NOT _abs MATCHES "\\.(cpp|cc|cxx)$" OR _skip OR _header)
      list(APPEND _kept ${_src})
      continue()
    endif()
    file(RELATIVE_PATH _rel ${_dir} ${_abs})
    string(APPEND _text "#include \"${_rel}\"\n")
    math(EXPR _fill "${_fill} + 1")
    if(_fill EQUAL size)
      list(LENGTH _units _n)
      file(CONFIGURE OUTPUT ${_dir}/unity_${_n}.cxx CONTENT "${_text}")
      list(APPEND _units ${_dir}/unity_${_n}.cxx)
      set(_text)
      set(_fill 0)
    endif()
  endforeach()
  if(_fill GREATER 0)
    list(LENGTH _units _n)
    file(CONFIGURE OUTPUT ${_dir}/unity_${_n}.cxx CONTENT "${_text}")
    list(APPEND _units ${_dir}/unity_${_n}.cxx)
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${_kept} ${_units})
endfunction()

# vududa_include_folder(<target> <visibility> [FOLDER...]): puts the calling directory (or the
# given folders, relative to the repository) on the target's include path as a folder of its
# own, so that "<folder>/<File>.h" keeps its spelling and reaches only those headers. The folder,
# in the build tree, holds one link named like the library's path in the repository; a library
# that does not link this one does not see it, and its include of these headers fails to
# compile. The layer check is the second wall.
function(vududa_include_folder target visibility)
  set(_folders ${ARGN})
  if(NOT _folders)
    file(RELATIVE_PATH _folders ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(_root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(_rel IN LISTS _folders)
    get_filename_component(_parent ${_root}/${_rel} DIRECTORY)
    file(MAKE_DIRECTORY ${_parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${_rel} ${_root}/${_rel} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${visibility} ${_root})
endfunction()

# vududa_exclude_sources(<list variable> [REGEX...]): drops the sources whose path below the
# calling directory, with a leading "/", matches one of the expressions. Only the part below the
# directory is matched, so that the folder the repository was checked out into never counts.
function(vududa_exclude_sources var)
  set(_kept)
  foreach(_src IN LISTS ${var})
    file(RELATIVE_PATH _rel ${CMAKE_CURRENT_SOURCE_DIR} ${_src})
    set(_drop FALSE)
    foreach(_ex IN LISTS ARGN)
      if("/${_rel}" MATCHES "${_ex}")
        set(_drop TRUE)
      endif()
    endforeach()
    if(NOT _drop)
      list(APPEND _kept ${_src})
    endif()
  endforeach()
  set(${var} ${_kept} PARENT_SCOPE)
endfunction()

# The standard headers that most library units read (see VUDUDA_LIBRARY_PCH_HEADERS) are read
# precompiled, once per build folder and set of flags, in every build: the test command's three
# configurations, ./run.sh's and ./bench.sh's alike, so that a source which forgot one of these
# headers fails nowhere rather than only in the build that reads them from source, and the product
# that is tested is the one that is run. The forms follow the tests' (vududa_test_pch() below):
# only installed headers, so that nothing of the clone is recorded in them, and made through the
# compiler cache like an object, which serves one clone's form byte for byte to another and with
# it every object built with it. clang takes the form by -include-pch (one form per optimisation
# level: it refuses a form built with other language options); g++ finds it beside the header
# that -include names, a header of the build folder named by its path relative to the build
# folder, so that neither the form nor the objects' dependency files name the clone. Which
# headers: the standard headers that at least a third of the library compiles include (their
# dependency files in the sanitizer configuration, 90 compiles; those they bring in come along,
# <cassert> is left to NDEBUG); the SDL, GL and JSON headers are read by a sixth of them at most
# and cost a tenth of a second there; the container layer's own headers are the clone's (their
# weight is the standard headers they include, which are here). Built cold beside the tree
# before, the library units took about a seventh less CPU time (the figures are in the commit that made it so).
option(VUDUDA_LIBRARY_PCH "Read the standard headers of the library units precompiled" ON)
set(VUDUDA_LIBRARY_PCH_HEADERS algorithm array atomic bit cmath cstddef cstdint cstdio cstdlib
    cstring ctime deque exception functional ios iterator limits list map memory mutex new ostream
    ratio set stdexcept streambuf string string_view system_error tuple type_traits typeinfo
    unordered_map unordered_set utility vector)

# _vududa_compile_flags(<variable> [DEFS ...] [OPTIONS ...]): the flags a C++ source of the calling
# folder is compiled with (the build type's, the folder's macros and DEFS, the language standard,
# the folder's options), then OPTIONS, the target's own.
function(_vududa_compile_flags var)
  cmake_parse_arguments(ARG "" "" "DEFS;OPTIONS" ${ARGN})
  string(TOUPPER "${CMAKE_BUILD_TYPE}" _type)
  separate_arguments(_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_type}}")
  get_directory_property(_defs COMPILE_DEFINITIONS)
  list(TRANSFORM _defs PREPEND -D)
  list(APPEND _defs ${ARG_DEFS})
  list(FILTER _defs EXCLUDE REGEX "NOTFOUND$")
  list(REMOVE_DUPLICATES _defs)
  get_directory_property(_options COMPILE_OPTIONS)
  set(${var} ${_flags} ${_defs} ${CMAKE_CXX20_STANDARD_COMPILE_OPTION} ${_options} ${ARG_OPTIONS} PARENT_SCOPE)
endfunction()

# vududa_library_forms(): the libraries' forms, made in the top folder (whose flags every library
# folder inherits): one with the configuration's flags and, where some libraries are built
# unoptimised (VUDUDA_SANITIZE_UNOPTIMISED), one with their -O0.
function(vududa_library_forms)
  if(NOT VUDUDA_LIBRARY_PCH OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    return()
  endif()
  set(_names lib)
  if(VUDUDA_SANITIZE_UNOPTIMISED)
    list(APPEND _names lib_O0)
  endif()
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/pch)
  foreach(_name IN LISTS _names)
    set(_extra)
    if(_name STREQUAL "lib_O0")
      set(_extra -O0)
    endif()
    _vududa_compile_flags(_cmd OPTIONS ${_extra})
    string(JOIN " " _key ${_cmd})
    set_property(GLOBAL APPEND PROPERTY VUDUDA_LIBRARY_FORMS ${_name})
    set_property(GLOBAL PROPERTY VUDUDA_LIBRARY_FORM_KEY_${_name} "${_key}")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      find_file(VUDUDA_STD_VECTOR_HEADER vector PATHS ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES} NO_DEFAULT_PATH)
      if(NOT VUDUDA_STD_VECTOR_HEADER)
        return()
      endif()
      vududa_header_form(${_name} ${VUDUDA_STD_VECTOR_HEADER} _pch COMPILER ${CMAKE_CXX_COMPILER}
                         HEADERS ${VUDUDA_LIBRARY_PCH_HEADERS} OPTIONS ${_extra}
                         COMMENT "Precompiling the libraries' standard headers (${_name})")
      set_property(GLOBAL PROPERTY VUDUDA_LIBRARY_FORM_OPTIONS_${_name} -include-pch ${_pch})
    else()
      # g++ reads pch/<name>.h.gch in place of pch/<name>.h; both are named relative to the build
      # folder, where every compile runs, and the objects' dependency files list the form's
      # headers (-fpch-deps: the standard headers and pch/<name>.h) rather than nothing. (g++ 12
      # crashes on -fpch-deps in a compile that writes no dependency file, as a command taken from
      # compile_commands.json by hand; every build writes one.)
      set(_text "// The standard headers the libraries read precompiled (cmake/Vududa.cmake).\n")
      foreach(_header IN LISTS VUDUDA_LIBRARY_PCH_HEADERS)
        string(APPEND _text "#include <${_header}>\n")
      endforeach()
      file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/pch/${_name}.h CONTENT "${_text}")
      set(_pch ${PROJECT_BINARY_DIR}/pch/${_name}.h.gch)
      add_custom_command(
        OUTPUT ${_pch}
        COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${CMAKE_CXX_COMPILER} ${_cmd}
                -x c++-header -MD -MF pch/${_name}.h.gch.d -o pch/${_name}.h.gch -c pch/${_name}.h
        DEPENDS ${PROJECT_BINARY_DIR}/pch/${_name}.h
        DEPFILE ${_pch}.d
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
        COMMENT "Precompiling the libraries' standard headers (${_name})"
        VERBATIM)
      # -Winvalid-pch: a form g++ finds and cannot use (other flags) is said, not silently read
      # from source.
      set_property(GLOBAL PROPERTY VUDUDA_LIBRARY_FORM_OPTIONS_${_name}
                   -Winvalid-pch -fpch-deps -include pch/${_name}.h)
      add_custom_target(${_name}_pch DEPENDS ${_pch})
    endif()
  endforeach()
endfunction()

# vududa_library_form(<target> [OPTIONS...]): the target's C++ sources read the form made with
# their flags (OPTIONS being the target's own), where there is one.
function(vududa_library_form target)
  _vududa_compile_flags(_cmd OPTIONS ${ARGN})
  string(JOIN " " _key ${_cmd})
  get_property(_names GLOBAL PROPERTY VUDUDA_LIBRARY_FORMS)
  foreach(_name IN LISTS _names)
    get_property(_form_key GLOBAL PROPERTY VUDUDA_LIBRARY_FORM_KEY_${_name})
    if(_form_key STREQUAL _key)
      get_property(_options GLOBAL PROPERTY VUDUDA_LIBRARY_FORM_OPTIONS_${_name})
      target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${_options}>")
      add_dependencies(${target} ${_name}_pch)
      return()
    endif()
  endforeach()
endfunction()

# vududa_no_string_copy_alarms(<target>): with the standard headers precompiled (above), g++ 12
# inlines string concatenations into some of a library's sources (the kill switches, the 3D
# device's version line and shader sources, the analytics sweeper) and then warns of copies past
# a short string's buffer that the code never makes: its known false alarms on the standard
# string's copies, which those libraries leave out.
function(vududa_no_string_copy_alarms target)
  target_compile_options(${target} PRIVATE
                         "$<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds;-Wno-stringop-overflow;-Wno-stringop-overread>")
endfunction()

# vududa_library(<target> [DEPS ...] [PRIVATE_DEPS ...]): one static library from every source
# file in the calling directory (recursively), with its own include folder (see above). DEPS
# are the libraries its public headers include; PRIVATE_DEPS those only its sources use.
function(vududa_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  vududa_exclude_sources(_srcs ${ARG_EXCLUDE})
  # A folder whose first sources have not landed yet still gives a target, so that the
  # libraries that name it configure; the glob turns it into a static library later.
  if(NOT _srcs)
    add_library(${target} INTERFACE)
    vududa_include_folder(${target} INTERFACE)
    if(ARG_DEPS OR ARG_PRIVATE_DEPS)
      target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    endif()
    return()
  endif()
  add_library(${target} STATIC ${_srcs})
  # Sources compiled in batches read their shared headers once per batch: about half the
  # compile time of a library. File-local helpers therefore need names of their own within a
  # library, or one shared definition.
  set(_unity ${VUDUDA_UNITY})
  set(_own_options)
  if(VUDUDA_SANITIZE_UNOPTIMISED AND target MATCHES "${VUDUDA_SANITIZE_UNOPTIMISED}")
    set(_own_options -O0)
    target_compile_options(${target} PRIVATE ${_own_options})
    set(_unity ${VUDUDA_UNITY_UNOPTIMISED})
  endif()
  vududa_library_form(${target} ${_own_options})
  vududa_unity(${target} ${_unity})
  vududa_include_folder(${target} PUBLIC)
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# vududa_executable(<target> SOURCES ... [DEPS ...]): an executable of the product. The
# global allocation operators come in as an object library so that every executable,
# tests included, allocates through the in-house heap unless VUDUDA_SYSTEM_HEAP is on.
function(vududa_executable target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  if(TARGET runtime_global_new)
    target_link_libraries(${target} PRIVATE runtime_global_new)
  endif()
  if(TARGET runtime_sanitizer_options)
    target_link_libraries(${target} PRIVATE runtime_sanitizer_options)
  endif()
endfunction()

# vududa_test(<subsystem> DEPS ... [SHARDS n] [COST seconds] [EXCLUDE regex...]): one GoogleTest executable per
# subsystem from every test source in the calling directory (but those matching EXCLUDE, which
# belong to a library of their own in a subfolder), registered with CTest as a few shards under the
# subsystem's label. One process per case spent most of the run starting processes (far more
# so under AddressSanitizer); a handful of shards per executable still spreads the slow cases
# over the cores. Each shard writes its results to test-results/ so that the test command can
# count cases, and prints only failures. CTest starts the costliest tests first, from the times of
# the build folder's last run; a fresh clone (every CI run) has none and starts them in the order
# they were added, so a slow shard started late runs on alone at the end of a run on two cores:
# COST gives a slow program's shards their rough time (seconds under the sanitizers) instead.
set(VUDUDA_TEST_SHARDS 4 CACHE STRING "CTest shards per test executable")
# Thirty-two test sources to a unit: a test unit spends most of its time in the headers it shares
# with its neighbours (GoogleTest, the fixtures of its folder) and in the inline code they bring,
# which a unit reads and compiles once: two units of sixteen took two fifths longer than one.
set(VUDUDA_TEST_UNITY 32 CACHE STRING "Test sources compiled together per unit (0 or 1: each alone)")
set(VUDUDA_TEST_RESULTS_DIR "${PROJECT_BINARY_DIR}/test-results")

# vududa_test_pch(): precompiles GoogleTest's and the standard library's headers once for every
# test program built with clang (VUDUDA_TEST_LAUNCHER; in the thread sanitizer's configuration,
# built with clang, with its flags and sanitizer): a test unit spent three seconds reading them,
# the precompiled form loads in a tenth. CMake's own precompiled headers are not used: they
# pass the form by absolute paths hidden in -Xclang arguments, which the compiler cache neither
# rewrites nor recognises, so a clone in another folder found none of the objects built with it.
# Here the form is made through the cache like an object and passed as -include-pch, whose path
# the cache rewrites relative to its base folder and whose content it hashes: a clone in another
# folder is served the first clone's form byte for byte, and with it every test object. For that
# the form holds no path of the clone that clang checks on loading it: its main file is the
# installed gmock/gmock.h (a header of the clone would be recorded by the first clone's absolute
# path, and a later clone could not load the form once that folder is gone), the standard headers
# come in by -include, and -fno-pch-timestamp keeps the build time out of it. The form is built
# with every macro and language option of the test sources: clang refuses it otherwise. The
# templates its headers use (GoogleTest's matchers and printers, its value generators, the standard
# containers they hold) are instantiated once, in the form (-fpch-instantiate-templates), rather
# than again at the end of every test unit.
set(VUDUDA_TEST_PCH_HEADERS algorithm atomic chrono cmath cstdint cstdio cstdlib cstring filesystem
    fstream functional map memory set sstream string thread utility vector)
function(vududa_test_pch)
  get_target_property(_gmock_dirs GTest::gmock INTERFACE_INCLUDE_DIRECTORIES)
  find_file(VUDUDA_GMOCK_HEADER gmock/gmock.h PATHS ${_gmock_dirs} NO_DEFAULT_PATH)
  if(NOT VUDUDA_GMOCK_HEADER)
    return()
  endif()
  vududa_header_form(test ${VUDUDA_GMOCK_HEADER} _pch LIBS GTest::gtest GTest::gmock
                     OPTIONS ${VUDUDA_TEST_COMPILE_OPTIONS} COMMENT "Precompiling the tests' headers")
  set(VUDUDA_TEST_PCH ${_pch} PARENT_SCOPE)
endfunction()

# vududa_header_form(<name> <main header> <variable> [LIBS ...] [OPTIONS ...] [HEADERS ...]
# [COMPILER path] [COMMENT text]): the relocatable precompiled form described above, of an
# installed header and the standard headers HEADERS (VUDUDA_TEST_PCH_HEADERS by default), built
# with COMPILER (VUDUDA_TEST_CXX by default) and the calling folder's flags, macros and options,
# the given libraries' interface macros and options, then OPTIONS; target <name>_pch makes it and
# the variable names it.
function(vududa_header_form name header var)
  cmake_parse_arguments(ARG "" "COMMENT;COMPILER" "LIBS;OPTIONS;HEADERS" ${ARGN})
  if(NOT ARG_COMPILER)
    set(ARG_COMPILER ${VUDUDA_TEST_CXX})
  endif()
  if(NOT ARG_HEADERS)
    set(ARG_HEADERS ${VUDUDA_TEST_PCH_HEADERS})
  endif()
  set(_pch ${PROJECT_BINARY_DIR}/pch/${name}s.pch)
  # The libraries' own (as the programs link them).
  set(_lib_flags)
  foreach(_lib IN LISTS ARG_LIBS)
    get_target_property(_lib_defs ${_lib} INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(_lib_options ${_lib} INTERFACE_COMPILE_OPTIONS)
    foreach(_def IN LISTS _lib_defs)
      list(APPEND _lib_flags -D${_def})
    endforeach()
    list(APPEND _lib_flags ${_lib_options})
  endforeach()
  # The build type's flags too, where the folder keeps them (the tests' folder empties them).
  _vududa_compile_flags(_cmd DEFS ${_lib_flags} OPTIONS ${ARG_OPTIONS})
  set(_includes ${ARG_HEADERS})
  list(TRANSFORM _includes PREPEND "-include;")
  add_custom_command(
    OUTPUT ${_pch}
    COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${ARG_COMPILER} ${_cmd}
            -Xclang -fno-pch-timestamp -fpch-instantiate-templates ${_includes} -x c++-header -MD -MF ${_pch}.d
            -o ${_pch} -c ${header}
    DEPENDS ${header}
    DEPFILE ${_pch}.d
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
  add_custom_target(${name}_pch DEPENDS ${_pch})
  set(${var} ${_pch} PARENT_SCOPE)
endfunction()

# vududa_test_sources(TARGET): a test program's sources compiled as every test program's are:
# the tests' own flags (see tests/CMakeLists.txt) and compiler, in batches, GoogleTest's and the
# standard headers read precompiled.
function(vududa_test_sources target)
  target_compile_options(${target} PRIVATE ${VUDUDA_TEST_COMPILE_OPTIONS})
  # Each test source spends most of its compile time reading GoogleTest: compiled in batches,
  # a batch reads it once. Helpers that two sources of a batch would both define live in
  # tests/support instead.
  vududa_unity(${target} ${VUDUDA_TEST_UNITY})
  if(VUDUDA_TEST_PCH)
    # GoogleTest's and the standard headers come precompiled, in a form the compiler cache
    # serves to other clones (see vududa_test_pch()). Each object depends on every header the
    # form was built from (clang lists them), so a changed header rebuilds both.
    target_compile_options(${target} PRIVATE "SHELL:-include-pch ${VUDUDA_TEST_PCH}")
    add_dependencies(${target} test_pch)
  endif()
  if(VUDUDA_TEST_LAUNCHER)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${VUDUDA_TEST_LAUNCHER}")
  elseif(NOT VUDUDA_TEST_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GoogleTest's headers dominate a test source's compile time under g++ (clang, the thread
    # sanitizer's compiler in the test command, reads them from the form above).
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
endfunction()

# vududa_test(SUBSYSTEM [SHARDS N] [COST C] [APART NAME FILTER COST ...] DEPS ... [EXCLUDE ...]): the
# subsystem's test program, run as N shards. Each APART triple runs the cases its GoogleTest
# filter names as a test of its own, SUBSYSTEM.NAME, and leaves them out of the shards: cases that
# share a costly set-up made once for their suite, which spread over the shards each made again.
function(vududa_test subsystem)
  cmake_parse_arguments(ARG "" "SHARDS;COST" "DEPS;EXCLUDE;APART" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  vududa_exclude_sources(_srcs ${ARG_EXCLUDE})
  set(_target ${subsystem}_tests)
  vududa_executable(${_target} SOURCES ${_srcs}
                    DEPS ${ARG_DEPS} test_support GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  vududa_test_sources(${_target})
  set(_shards ${VUDUDA_TEST_SHARDS})
  if(ARG_SHARDS)
    set(_shards ${ARG_SHARDS})
  endif()
  set(_env "ALSOFT_DRIVERS=null;VUDUDA_SOURCE_DIR=${PROJECT_SOURCE_DIR};GTEST_BRIEF=1")
  set(_apart_filters "")
  while(ARG_APART)
    list(POP_FRONT ARG_APART _apart_name _apart_filter _apart_cost)
    if(NOT _apart_cost)
      message(FATAL_ERROR "vududa_test(${subsystem}): APART takes a name, a filter and a cost")
    endif()
    set(_name ${subsystem}.${_apart_name})
    add_test(NAME ${_name} COMMAND ${_target} WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    set_tests_properties(${_name} PROPERTIES LABELS ${subsystem} COST ${_apart_cost}
      ENVIRONMENT "${_env};GTEST_FILTER=${_apart_filter};GTEST_OUTPUT=xml:${VUDUDA_TEST_RESULTS_DIR}/${_name}.xml")
    list(APPEND _apart_filters ${_apart_filter})
  endwhile()
  if(_apart_filters)
    list(JOIN _apart_filters ":" _apart_filters)
    set(_env "${_env};GTEST_FILTER=-${_apart_filters}")
  endif()
  math(EXPR _last "${_shards} - 1")
  foreach(_i RANGE ${_last})
    set(_name ${subsystem}.shard${_i})
    add_test(NAME ${_name} COMMAND ${_target} WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    set_tests_properties(${_name} PROPERTIES
      LABELS ${subsystem}
      ENVIRONMENT "${_env};GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${_i};GTEST_OUTPUT=xml:${VUDUDA_TEST_RESULTS_DIR}/${_name}.xml")
    if(ARG_COST)
      set_tests_properties(${_name} PROPERTIES COST ${ARG_COST})
    endif()
  endforeach()
endfunction()
