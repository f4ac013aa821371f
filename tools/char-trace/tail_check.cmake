# Runs the tool on WORLD FIGHTER SCRIPT and matches the last two lines of its output against TAIL
# (the whole trace can be longer than what a test's own output check reads).
execute_process(COMMAND ${TOOL} ${WORLD} ${FIGHTER} ${SCRIPT} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "char-trace failed: ${rc}")
endif()
string(REGEX MATCH "[^\n]+\n[^\n]+\n$" last "${out}")
if(NOT last MATCHES "^${TAIL}$")
    message(FATAL_ERROR "the trace ends with '${last}'")
endif()
