# cmake -DTOOL=<program> -DNAME=<name> -P tool_help.cmake: the program's
# --help must succeed and print its usage line on standard output.
execute_process(COMMAND ${TOOL} --help RESULT_VARIABLE result OUTPUT_VARIABLE out
    ERROR_VARIABLE err TIMEOUT 20)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NAME} --help exited with ${result}: ${err}")
endif()
if(NOT out MATCHES "^usage: ${NAME} ")
    message(FATAL_ERROR "${NAME} --help printed no usage: '${out}' '${err}'")
endif()
