# cmake -DCOMPILER=<c++> -DOBJECT=<file.o> -P KelpBuildTime.cmake
# Compiles an object defining kelp_build_time as the present time in UTC.
string(TIMESTAMP stamp "%b %d %Y %H:%M:%S UTC" UTC)
get_filename_component(dir "${OBJECT}" DIRECTORY)
set(source "${dir}/kelp_buildtime.cpp")
file(WRITE "${source}" "extern \"C\" const char kelp_build_time[] = \"${stamp}\";\n")
execute_process(COMMAND "${COMPILER}" -c "${source}" -o "${OBJECT}" RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "Could not compile the build time stamp")
endif()
