# Every name the voice module leaves for the application's code to define must be exported by
# the runner, which carries that code in itself: otherwise the module loads in the tests
# (where the application library defines the names) but not in the workstation.
#   cmake -DNM=<nm> -DMODULE=<voice module> -DLIBRARY=<libapp.so> -DPROGRAM=<runner> -P this
cmake_minimum_required(VERSION 3.25)
function(dynamic_names file mode out)
  execute_process(COMMAND ${NM} -D ${mode} --format=just-symbols ${file}
                  OUTPUT_VARIABLE text RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "nm failed on ${file}")
  endif()
  string(REGEX REPLACE "@[^\n]*" "" text "${text}")
  string(REPLACE "\n" ";" names "${text}")
  list(REMOVE_ITEM names "")
  set(${out} ${names} PARENT_SCOPE)
endfunction()

dynamic_names(${MODULE} --undefined-only wanted)
dynamic_names(${LIBRARY} --defined-only application)
dynamic_names(${PROGRAM} --defined-only exported)

set(missing "")
set(found 0)
foreach(name IN LISTS wanted)
  if(name IN_LIST application)
    math(EXPR found "${found} + 1")
    if(NOT name IN_LIST exported)
      list(APPEND missing ${name})
    endif()
  endif()
endforeach()
if(found EQUAL 0)
  message(FATAL_ERROR "the voice module uses none of the application's names: is this check still reading the right files?")
endif()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "the runner does not export names the voice module needs "
                      "(add them to src/voice_media/exported_to_module.list):\n  ${text}")
endif()
message(STATUS "${found} names the voice module needs, all exported by the runner")
