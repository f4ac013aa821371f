# Runs TOOL with ARGS in the working directory and compares its whole output with the file EXPECTED.
execute_process(COMMAND ${TOOL} ${ARGS} OUTPUT_VARIABLE log ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed: ${rc}\n${errors}")
endif()
file(READ "${EXPECTED}" expected)
if(NOT log STREQUAL expected)
    message(FATAL_ERROR "the log differs from ${EXPECTED}:\n${log}")
endif()
