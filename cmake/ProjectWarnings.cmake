# Warnings as errors on the project's own targets; third-party headers come in as SYSTEM.
function(korvanth_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
    # GCC 12 at -O3/-Os reports a false -Wrestrict inside libstdc++'s string concatenation
    # ("text" + std::string, GCC bug 105329) in sources that do nothing wrong; it stays a warning there.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-Wno-error=restrict>)
    endif()
    # The fuzz build is clang's, looking for faults at run time; its own warnings show without stopping it
    # (the GCC builds hold every warning as an error).
    if(KORVANTH_FUZZ)
        target_compile_options(${target} PRIVATE -Wno-error)
    endif()
endfunction()

# Each folder lists its sources in a sources.cmake beside them (set(FOLDER_SOURCES ...)),
# so parallel work on separate folders never edits the same file.
macro(korvanth_add_folder target folder)
    set(_korvanth_sources "")
    include(${CMAKE_CURRENT_SOURCE_DIR}/${folder}/sources.cmake)
    list(TRANSFORM _korvanth_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/)
    target_sources(${target} PRIVATE ${_korvanth_sources})
endmacro()
