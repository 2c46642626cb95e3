# Writes OUT, a linker dynamic list of the symbols the window module MODULE leaves undefined: the
# program exports exactly those (the runtime, game and host functions the window calls), not its
# thousands of others, which would make every start resolve a symbol table that large.
# Also the module's own copies of the objects that must be one per process (a template's static
# member such as a world system's slot, a function's static, a type's vtable and typeinfo: nm's
# kinds u, V and v): the program exports its copy, and the module's references bind to it.
execute_process(COMMAND "${NM}" -D --format=posix "${MODULE}"
    OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot list the symbols of ${MODULE} with ${NM}")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(text "{\n")
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[^ ]+ [UuVvw]( |$)")
        continue()
    endif()
    string(REGEX REPLACE " .*" "" symbol "${line}")
    string(REGEX REPLACE "@.*" "" symbol "${symbol}")
    if(NOT symbol STREQUAL "")
        string(APPEND text "  \"${symbol}\";\n")
    endif()
endforeach()
string(APPEND text "};\n")
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
