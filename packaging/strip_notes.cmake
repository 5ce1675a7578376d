# Run by CPack on the files staged for the package: removes the sections `strip` leaves in the
# program that no one needs (the compilers' .comment, and .note), as dh_strip does.
find_program(OBJCOPY objcopy REQUIRED)
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/snapsum")
if(NOT programs)
    message(FATAL_ERROR "strip_notes: no games/snapsum under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program ${programs})
    execute_process(COMMAND ${OBJCOPY} --remove-section=.comment --remove-section=.note ${program}
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
