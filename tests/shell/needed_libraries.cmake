# libcurl and libzip (and the TLS, Kerberos and LDAP libraries libcurl draws
# in) are opened only when results are sent, and the audio libraries with the
# sound module after the first paint: the game's file must not name them
# among the libraries loaded at every start, nor Qt Network.
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${dump}")
if(NOT needed MATCHES "libQt6Widgets")
  message(FATAL_ERROR "no libraries read from ${PROGRAM}: ${needed}")
endif()
foreach(entry ${needed})
  if(entry MATCHES "libcurl|libzip|libQt6Network|libQt6Multimedia|libpulse")
    message(FATAL_ERROR "${PROGRAM} loads ${entry} at start")
  endif()
endforeach()
