# Compiler settings and the helpers every folder uses to declare type libraries,
# COM servers, programs and tests.

set(TOLVO_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
# The platform's IDL files (oaidl.idl, ocidl.idl, ...) that our IDL imports; Debian ships
# them with Wine's development package (libwine-dev:i386).
set(TOLVO_PLATFORM_IDL_DIR /usr/include/wine/wine/windows CACHE PATH "Folder of oaidl.idl and friends")
file(MAKE_DIRECTORY ${TOLVO_GENERATED_DIR})

add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX)
add_compile_options(
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wall>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wextra>)
# Static runtime: the DLLs and programs need no mingw runtime DLLs beside them.
add_link_options(-static -static-libgcc -static-libstdc++)

# Common settings of everything we compile ourselves.
add_library(tolvo_common INTERFACE)
target_include_directories(tolvo_common INTERFACE ${CMAKE_SOURCE_DIR} ${TOLVO_GENERATED_DIR})

# tolvo_add_typelib(<name> <idl file> [DEPENDS <other idl names>...])
# Runs widl for the type library, the C/C++ header and the GUID definitions, and makes
#   typelib_<name>      a static library with the GUIDs and the header's include folder,
#   ${TOLVO_GENERATED_DIR}/<name>.tlb, for the server's resource script to embed.
function(tolvo_add_typelib name idl)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  get_filename_component(idl_abs ${idl} ABSOLUTE)
  set(tlb ${TOLVO_GENERATED_DIR}/${name}.tlb)
  set(hdr ${TOLVO_GENERATED_DIR}/${name}.h)
  set(iid ${TOLVO_GENERATED_DIR}/${name}_i.c)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(widl_target --win64)
  else()
    set(widl_target --win32)
  endif()
  set(idl_deps)
  foreach(dep ${ARG_DEPENDS})
    list(APPEND idl_deps ${CMAKE_SOURCE_DIR}/idl/${dep}.idl)
  endforeach()
  add_custom_command(
    OUTPUT ${tlb} ${hdr} ${iid}
    COMMAND ${TOLVO_WIDL} ${widl_target} -I${CMAKE_SOURCE_DIR}/idl -I${TOLVO_PLATFORM_IDL_DIR} -L${TOLVO_WIDL_LIBDIR}
            -t -T ${tlb} -h -H ${hdr} -u -U ${iid} ${idl_abs}
    DEPENDS ${idl_abs} ${idl_deps}
    COMMENT "widl ${name}"
    VERBATIM)
  add_library(typelib_${name} STATIC ${iid} ${hdr})
  target_include_directories(typelib_${name} PUBLIC ${TOLVO_GENERATED_DIR})
  set_source_files_properties(${iid} PROPERTIES COMPILE_OPTIONS "-Wno-unused")
  add_custom_target(tlb_${name} DEPENDS ${tlb})
endfunction()

# tolvo_add_com_server(<target> OUTPUT_NAME <dll base name> [DEF_FILE <.def>] [UNREGISTERED]
#                      SOURCES ... LIBS ... TYPELIBS ...)
# An in-process COM server: the four standard exports from kit/com, the listed type
# libraries built before its resource script (which embeds them), and registration into
# the test prefix before any test runs (unregistration after the last), unless it is
# UNREGISTERED (a server that a test registers itself). A server with exports of its own
# gives a DEF_FILE that lists the four standard ones and its own; it replaces
# kit/com/com_server.def.
function(tolvo_add_com_server target)
  cmake_parse_arguments(ARG "UNREGISTERED" "OUTPUT_NAME;DEF_FILE" "SOURCES;LIBS;TYPELIBS" ${ARGN})
  if(NOT ARG_DEF_FILE)
    set(ARG_DEF_FILE ${CMAKE_SOURCE_DIR}/kit/com/com_server.def)
  endif()
  add_library(${target} SHARED ${ARG_SOURCES}
              ${CMAKE_SOURCE_DIR}/kit/com/com_server_exports.cpp ${ARG_DEF_FILE})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${ARG_OUTPUT_NAME}
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_link_libraries(${target} PRIVATE tolvo_common tolvo_kit_com ${ARG_LIBS})
  # The .def names the exports undecorated; let ld match them to the stdcall symbols.
  target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup)
  foreach(tl ${ARG_TYPELIBS})
    target_link_libraries(${target} PRIVATE typelib_${tl})
    add_dependencies(${target} tlb_${tl})
  endforeach()
  if(NOT ARG_UNREGISTERED)
    set_property(GLOBAL APPEND PROPERTY TOLVO_COM_SERVERS ${target})
  endif()
endfunction()

# tolvo_add_program(<target> [WINDOWS] SOURCES ... LIBS ...)
function(tolvo_add_program target)
  cmake_parse_arguments(ARG "WINDOWS" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_WINDOWS)
    add_executable(${target} WIN32 ${ARG_SOURCES})
  else()
    add_executable(${target} ${ARG_SOURCES})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_link_libraries(${target} PRIVATE tolvo_common ${ARG_LIBS})
endfunction()

# Scheduling: ctest starts the tests of the highest COST first. Tests holding a
# RESOURCE_LOCK run one at a time, and the longest of those chains is the longest path of
# a run; they come first, so that the chain is never left waiting for a free slot while
# the others fill them. A benchmark runs for a minute or two: it comes first too, or a
# clean build (which has no cost data of an earlier run) would start it last.
set(TOLVO_COST_LOCKED 100)
set(TOLVO_COST_BENCHMARK 1000)

# What a test program prints when its run skipped tests and nothing failed
# (kit/testing/skip_mark.cpp). GoogleTest's own "[  SKIPPED ]" also stands before the
# tests of a suite whose set-up failed, and ctest's skip pattern wins over the exit code:
# the mark is the pattern instead, so that a failed set-up is a failure.
set(TOLVO_SKIP_MARK "All the tests run passed or skipped themselves")

# Locks of the tests (RESOURCE_LOCK; the discovery keeps only the first name given, so a
# test program takes one): "screen" for the programs that move the real mouse pointer,
# need the foreground (menus, dropped lists) or read the screen; "email_component_state"
# as emailcomponent/CMakeLists.txt says, for every program that registers a running
# "Outlook.Application" (the running-object table is shared by every program of the
# session), and for every program that uses the clipboard: the bars of the add-in in the
# simulated Outlook paste their button faces through it, so the clipboard's users share
# that lock rather than one of their own.
#
# tolvo_add_gtest(<target> SOURCES ... LIBS ... [PROPERTIES <name> <value>...])
# A GoogleTest program run under Wine; each test case becomes a CTest test that needs
# the servers registered first, with the further CTest properties given. A test is
# reported as skipped only when it skipped itself (TOLVO_SKIP_MARK).
function(tolvo_add_gtest target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if("RESOURCE_LOCK" IN_LIST ARG_PROPERTIES AND NOT "COST" IN_LIST ARG_PROPERTIES)
    list(APPEND ARG_PROPERTIES COST ${TOLVO_COST_LOCKED})
  endif()
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE tolvo_common tolvo_kit_testing ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    TOLVO_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}" TOLVO_BINARY_DIR="Z:${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES FIXTURES_REQUIRED tolvo_servers_registered SKIP_REGULAR_EXPRESSION "${TOLVO_SKIP_MARK}"
               ${ARG_PROPERTIES})
endfunction()

# tolvo_add_benchmark(<target> SOURCES ... LIBS ...)
# A Google Benchmark program (bench/ folders beside the code). scripts/run-benchmarks.sh
# runs every one and prints its figures; CTest runs each once, with a minimal time, so
# that they keep building and running, except a NO_CTEST one (a long soak).
function(tolvo_add_benchmark target)
  cmake_parse_arguments(ARG "NO_CTEST" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
  target_link_libraries(${target} PRIVATE tolvo_common ${ARG_LIBS} benchmark::benchmark_main)
  target_compile_definitions(${target} PRIVATE
    TOLVO_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}" TOLVO_BINARY_DIR="Z:${CMAKE_BINARY_DIR}")
  if(NOT ARG_NO_CTEST)
    add_test(NAME bench.${target}
             COMMAND ${TOLVO_WINE_RUN} Z:$<TARGET_FILE:${target}> --benchmark_min_time=0.001)
    set_tests_properties(bench.${target} PROPERTIES FIXTURES_REQUIRED tolvo_servers_registered
                         COST ${TOLVO_COST_BENCHMARK})
  endif()
endfunction()
