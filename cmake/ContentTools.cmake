# Runs a content tool once per source file: `tool <source> <output>` for every content/<folder>/*.json,
# writing generated/<folder>/<name>.<ext> (plus any sibling outputs named by `extra_exts`), all under one
# ALL target.
function(korvanth_generate_content target tool folder ext verb)
    cmake_parse_arguments(ARG "" "" "EXTRA_EXTS" ${ARGN})
    file(GLOB _sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/${folder}/*.json)
    set(_outputs)
    foreach(source ${_sources})
        get_filename_component(name ${source} NAME_WE)
        set(out ${PROJECT_BINARY_DIR}/generated/${folder}/${name}.${ext})
        set(extra)
        foreach(e ${ARG_EXTRA_EXTS})
            list(APPEND extra ${PROJECT_BINARY_DIR}/generated/${folder}/${name}.${e})
        endforeach()
        add_custom_command(OUTPUT ${out} ${extra}
            COMMAND ${tool} ${source} ${out}
            DEPENDS ${tool} ${source}
            COMMENT "${verb} ${name}"
            VERBATIM)
        list(APPEND _outputs ${out})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${_outputs})
endfunction()
