# Runs a content tool once per source file: `tool <source> <output>` for every content/<folder>/*.json,
# writing generated/<folder>/<name>.<ext> (plus any sibling outputs named by `extra_exts`), all under one
# ALL target. `tool` is the tool's target; in a cross build it is the host-built program imported by
# tools/CMakeLists.txt, run as it is (never through the target's emulator).
function(korvanth_generate_content target tool folder ext verb)
    if(KORVANTH_BUILD_TOOLS_ONLY)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "EXTRA_EXTS" ${ARGN})
    get_target_property(_imported ${tool} IMPORTED)
    if(_imported)
        get_target_property(_program ${tool} IMPORTED_LOCATION)
        get_target_property(_build ${tool} KORVANTH_HOST_BUILD)
    else()
        set(_program ${tool})
        set(_build)
    endif()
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
            COMMAND ${_program} ${source} ${out}
            DEPENDS ${_program} ${source}
            COMMENT "${verb} ${name}"
            VERBATIM)
        list(APPEND _outputs ${out})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${_outputs})
    if(_build)
        add_dependencies(${target} ${_build})
    endif()
endfunction()

# Adds a content tool's executable and names it in KORVANTH_TOOL_EXE: `name` itself, or in a cross build
# `name_target` (`name` is then the host's program), the copy for the target that the cross build's tests
# compare with the host's output.
function(korvanth_content_tool name)
    set(exe ${name})
    if(CMAKE_CROSSCOMPILING)
        set(exe ${name}_target)
    endif()
    add_executable(${exe} ${ARGN})
    korvanth_warnings(${exe})
    set(KORVANTH_TOOL_EXE ${exe} PARENT_SCOPE)
endfunction()
