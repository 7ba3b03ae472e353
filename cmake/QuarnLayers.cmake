# The folders are the layers. A target may link only targets of its own folder or of a folder
# of a lower layer; configuring fails otherwise. Tests, benchmarks and fuzz targets sit on top.
set(QUARN_LAYERS
  "platform=1"
  "external=2" "formula=2" "drawing=2" "viewer=2"
  "base=3"
  "tools=4"
  "catalog=5"
  "parts=6"
  "orders=7"
  "core=8"
  "screens=9"
  "app=10"
  "tests=100" "bench=100" "fuzz=100")

# The layer of a source folder (its first path element) in ${out}; empty when it has none.
function(_quarn_layer_of dir out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  string(REGEX REPLACE "/.*" "" top "${rel}")
  set(layer "")
  foreach(entry ${QUARN_LAYERS})
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 value)
    if(name STREQUAL top)
      set(layer ${value})
    endif()
  endforeach()
  set(${out} "${layer}" PARENT_SCOPE)
  set(${out}_top "${top}" PARENT_SCOPE)
endfunction()

function(_quarn_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _quarn_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Checks every target's link lines (its own and what it passes on) against the layers.
function(quarn_check_layers)
  _quarn_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(faults "")
  foreach(tgt ${targets})
    get_target_property(dir ${tgt} SOURCE_DIR)
    _quarn_layer_of(${dir} layer)
    if(layer STREQUAL "" OR NOT layer LESS 100)
      continue()
    endif()
    get_target_property(links ${tgt} LINK_LIBRARIES)
    get_target_property(passed ${tgt} INTERFACE_LINK_LIBRARIES)
    foreach(dep ${links} ${passed})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      if(NOT TARGET ${dep})
        continue()
      endif()
      get_target_property(imported ${dep} IMPORTED)
      if(imported)
        continue()
      endif()
      get_target_property(depdir ${dep} SOURCE_DIR)
      _quarn_layer_of(${depdir} deplayer)
      if(deplayer STREQUAL "" OR layer_top STREQUAL deplayer_top)
        continue()
      endif()
      # tools/ sits just above base/, and no part of the program links it.
      if(NOT deplayer LESS layer OR (deplayer_top STREQUAL "tools" AND layer LESS 100))
        list(APPEND faults "  ${tgt} (${layer_top}/) links ${dep} (${deplayer_top}/)")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(REMOVE_DUPLICATES faults)
    string(REPLACE ";" "\n" text "${faults}")
    message(FATAL_ERROR "A folder links a folder of its own layer or above:\n${text}")
  endif()
endfunction()
