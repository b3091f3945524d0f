# zeb_embed_descriptions(target file...): compiles stored descriptions (form,
# frame and module description files such as MainForm.zfm) into the target.
# Each file is registered at start-up under the class its root object line
# names, so the class finds it by its own name. Editing a file rebuilds only
# the generated source.
set(ZEB_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_descriptions.cmake CACHE INTERNAL "")

function(zeb_embed_descriptions target)
  set(inputs)
  foreach(f IN LISTS ARGN)
    get_filename_component(abs ${f} ABSOLUTE)
    list(APPEND inputs ${abs})
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_descriptions.cpp)
  string(REPLACE ";" "|" joined "${inputs}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DINPUTS=${joined} -P ${ZEB_EMBED_SCRIPT}
    DEPENDS ${inputs} ${ZEB_EMBED_SCRIPT}
    COMMENT "Embedding stored descriptions into ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

# zeb_add_forms(target file...): the same, under the name the installed SDK's
# applications use (find_package(Zeb)).
function(zeb_add_forms target)
  zeb_embed_descriptions(${target} ${ARGN})
endfunction()
