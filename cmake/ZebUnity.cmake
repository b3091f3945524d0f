# Unity batches of our own: a target's .cpp files from the source tree are
# compiled in groups, each group one generated file of #include lines.
#
# CMake's UNITY_BUILD writes absolute paths into its batch files, so a batch
# compiled in one checkout never matches the compiler cache in another; these
# batches name their files relative to the source root (which every target
# has on its include path), so that ccache's base_dir makes them equal across
# checkouts. Generated sources (in the build folder) stay separate.
#
# zeb_unity_all_targets() at the end of the top-level CMakeLists.txt applies
# this to every library and executable when ZEB_UNITY_BUILD is on.

function(zeb_unity_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(batched)
  set(kept)
  foreach(src IN LISTS sources)
    if(src MATCHES "^\\$<" OR NOT src MATCHES "\\.cpp$")
      list(APPEND kept ${src})
      continue()
    endif()
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${target_dir})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    if(rel MATCHES "^\\.\\./" OR abs MATCHES "^${CMAKE_BINARY_DIR}/")
      list(APPEND kept ${src})
      continue()
    endif()
    list(APPEND batched ${abs})
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()

  set(index 0)
  set(batch_files)
  set(content "")
  set(in_batch 0)
  foreach(abs IN LISTS batched)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL ZEB_UNITY_BATCH_SIZE)
      set(out ${binary_dir}/${target}_unity/unity_${index}.cpp)
      file(CONFIGURE OUTPUT ${out} CONTENT "${content}" @ONLY)
      list(APPEND batch_files ${out})
      math(EXPR index "${index} + 1")
      set(content "")
      set(in_batch 0)
    endif()
  endforeach()
  if(in_batch GREATER 0)
    set(out ${binary_dir}/${target}_unity/unity_${index}.cpp)
    file(CONFIGURE OUTPUT ${out} CONTENT "${content}" @ONLY)
    list(APPEND batch_files ${out})
  endif()

  # This target compiles the batches in place of the files (another target
  # may still compile a shared file on its own).
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batch_files})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

function(zeb_unity_directory dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    zeb_unity_target(${t})
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    zeb_unity_directory(${d})
  endforeach()
endfunction()

function(zeb_unity_all_targets)
  if(ZEB_UNITY_BUILD)
    zeb_unity_directory(${CMAKE_SOURCE_DIR})
  endif()
endfunction()
