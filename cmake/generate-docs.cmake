# Run after `steppe` is linked: writes the manual page and the bash completion that the program
# generates from its command table (`steppe help --man`, `steppe help --bash-completion`) into
# OUT_DIR, for the install. A program without such a command writes nothing (the install then has
# no manual page or completion) and says so once.
foreach(kind IN ITEMS man bash-completion)
    if(kind STREQUAL "man")
        set(file "${OUT_DIR}/steppe.1")
    else()
        set(file "${OUT_DIR}/steppe.bash")
    endif()
    execute_process(COMMAND "${STEPPE}" help --${kind} RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_QUIET)
    if(status EQUAL 0 AND NOT text STREQUAL "")
        file(WRITE "${file}.new" "${text}")
        file(COPY_FILE "${file}.new" "${file}" ONLY_IF_DIFFERENT)
        file(REMOVE "${file}.new")
    else()
        file(REMOVE "${file}")
        message(STATUS "steppe has no 'help --${kind}' yet: the install holds no ${kind} file")
    endif()
endforeach()
