# Files compiled into a target as byte arrays.
#   zf_embed_bytes(TARGET NAMESPACE SYMBOL FILE): defines `const std::uint8_t NAMESPACE::SYMBOL[]` and
#   `const std::size_t NAMESPACE::SYMBOL_size` in a source generated at build time.
# Run as a script (cmake -DINPUT= -DOUTPUT= -DNAMESPACE= -DSYMBOL= -P embed_bytes.cmake) it writes that source.
if(CMAKE_SCRIPT_MODE_FILE)
    file(READ "${INPUT}" hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    get_filename_component(name "${INPUT}" NAME)
    file(WRITE "${OUTPUT}.tmp"
         "// Generated from ${name} at build time.\n#include <cstddef>\n#include <cstdint>\n"
         "namespace ${NAMESPACE} {\nextern const std::uint8_t ${SYMBOL}[${size}];\n"
         "extern const std::size_t ${SYMBOL}_size;\nconst std::uint8_t ${SYMBOL}[${size}] = {\n${bytes}\n};\n"
         "const std::size_t ${SYMBOL}_size = ${size};\n}\n")
    file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
    return()
endif()

function(zf_embed_bytes target namespace symbol input)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
    add_custom_command(
        OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DNAMESPACE=${namespace} -DSYMBOL=${symbol}
                -P "${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake"
        DEPENDS "${input}" "${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake"
        COMMENT "Embedding ${input}"
        VERBATIM)
    target_sources(${target} PRIVATE "${output}")
endfunction()
