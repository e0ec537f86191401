# Running the built programs under Wine, in a 32-bit prefix of the build's own.
#
# scripts/wine-session.sh creates the prefix, starts Xvfb and a persistent wineserver and
# exports WINEPREFIX and DISPLAY; ctest then runs every test program through
# tools/wine-run (CMAKE_CROSSCOMPILING_EMULATOR), which fills in the rest.

set(TOLVO_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(TOLVO_WINE_RUN ${CMAKE_BINARY_DIR}/tools/wine-run)
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.in ${TOLVO_WINE_RUN}
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLVO_WINE_RUN} CACHE FILEPATH "Runs Windows programs" FORCE)

include(GoogleTest)

# Registers every COM server into the prefix with regsvr32, as a test fixture that all
# other tests require: a server that fails to register fails the run. After the last of
# those tests every server is unregistered again, so that DllUnregisterServer runs on each
# run too; a server that fails to unregister fails the run as well.
function(tolvo_finish_registration)
  get_property(servers GLOBAL PROPERTY TOLVO_COM_SERVERS)
  foreach(server ${servers})
    add_test(NAME register.${server}
             COMMAND ${TOLVO_WINE_RUN} regsvr32 /s Z:$<TARGET_FILE:${server}>)
    set_tests_properties(register.${server} PROPERTIES FIXTURES_SETUP tolvo_servers_registered)
    add_test(NAME unregister.${server}
             COMMAND ${TOLVO_WINE_RUN} regsvr32 /s /u Z:$<TARGET_FILE:${server}>)
    set_tests_properties(unregister.${server} PROPERTIES FIXTURES_CLEANUP tolvo_servers_registered)
  endforeach()
endfunction()

# tolvo_add_setup_step(<name> <command> [args...])
# Another step of the same fixture, for stand-ins that are registered by running them
# (a program writing its registry keys, a script): the command runs under Wine.
function(tolvo_add_setup_step name)
  add_test(NAME register.${name} COMMAND ${TOLVO_WINE_RUN} ${ARGN})
  set_tests_properties(register.${name} PROPERTIES FIXTURES_SETUP tolvo_servers_registered)
endfunction()
