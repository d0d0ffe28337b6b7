# kelp_help_collection(TARGET <target> SOURCES <dir> PROJECT <file.qhcp> QCH <file.qch>
#                      DESTINATION <dir> [GENERATOR <executable target>])
# Compiles a help collection project with qhelpgenerator into <file>.qhc and the
# .qch it registers, side by side in DESTINATION. The collection names its .qch by a path
# relative to itself, so both are made in one staging folder, copied there and
# must stay together. A GENERATOR runs first with the staging folder as its
# argument, to write generated pages and the help project there.
function(kelp_help_collection)
    cmake_parse_arguments(HELP "" "TARGET;SOURCES;PROJECT;QCH;DESTINATION;GENERATOR" "" ${ARGN})
    get_filename_component(name "${HELP_PROJECT}" NAME_WE)
    file(GLOB sources CONFIGURE_DEPENDS "${HELP_SOURCES}/*")
    set(stage "${CMAKE_CURRENT_BINARY_DIR}/${HELP_TARGET}")
    set(generate "")
    if(HELP_GENERATOR)
        # A build tool: leaks at exit are not its concern.
        set(generate COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:${HELP_GENERATOR}> "${stage}")
    endif()
    add_custom_command(
        OUTPUT "${HELP_DESTINATION}/${name}.qhc"
        COMMAND ${CMAKE_COMMAND} -E rm -rf "${stage}"
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${HELP_SOURCES}" "${stage}"
        ${generate}
        COMMAND Qt5::qhelpgenerator "${stage}/${HELP_PROJECT}" -s -o "${stage}/${name}.qhc"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${HELP_DESTINATION}"
        COMMAND ${CMAKE_COMMAND} -E copy "${stage}/${name}.qhc" "${stage}/${HELP_QCH}" "${HELP_DESTINATION}"
        DEPENDS ${sources} ${HELP_GENERATOR}
        COMMENT "Compiling the help collection ${name}"
        VERBATIM)
    add_custom_target(${HELP_TARGET} DEPENDS "${HELP_DESTINATION}/${name}.qhc")
endfunction()
