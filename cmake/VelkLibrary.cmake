# velk_library(NAME KIND SOURCES files... DEPENDS targets... LIBRARIES external...)
#
# Declares one library of the layout. KIND is SHARED or STATIC. A library whose code has not
# landed yet (no SOURCES) is an INTERFACE target that still carries its dependency edges, so
# the layering holds from the start.
#
# The layer table below is the architecture's dependency direction: a library may depend only
# on libraries of a lower rank, and the control modules (rank 7) never on each other. base/
# (rank -1) holds the helpers every layer shares and so depends on no library of ours.
#
# A part of a library (the foundation's window-free core, a control's code that both its module
# and its tests link) is declared through velk_library too and takes its owner's rank: its own
# dependencies are checked like the owner's, and only its owner may depend on it at the same rank.
# velk_check_layers() refuses any library of the layout declared any other way.

set(VELK_LAYER_base -1)
set(VELK_LAYER_platform_com 0)
set(VELK_LAYER_platform_gfx 0)
set(VELK_LAYER_ostrad 0)
set(VELK_LAYER_ostrad_pg 1)
set(VELK_LAYER_platform_win 1)
set(VELK_LAYER_platform_widgets 2)
set(VELK_LAYER_platform_backend 2)
set(VELK_LAYER_platform_control 3)
set(VELK_LAYER_format 4)
set(VELK_LAYER_sarvel 4)
set(VELK_LAYER_foundation 5)
set(VELK_LAYER_drosk 7)
set(VELK_LAYER_pavin 7)
set(VELK_LAYER_tolle 7)
set(VELK_LAYER_kesto 7)
set(VELK_LAYER_grid 7)
set(VELK_LAYER_host 9)

set(VELK_PART_OF_foundation_core foundation)
set(VELK_PART_OF_pavin_control pavin)
set(VELK_PART_OF_tolle_control tolle)
set(VELK_PART_OF_kesto_control kesto)
set(VELK_PART_OF_grid_control grid)
foreach(part foundation_core pavin_control tolle_control kesto_control grid_control)
  set(VELK_LAYER_${part} ${VELK_LAYER_${VELK_PART_OF_${part}}})
endforeach()

set(VELK_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough -Wformat=2)

function(velk_compile_options target)
  target_compile_options(${target} PRIVATE ${VELK_WARNINGS})
  if(VELK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(velk_library name kind)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LIBRARIES" ${ARGN})
  if(NOT DEFINED VELK_LAYER_${name})
    message(FATAL_ERROR "velk_library: ${name} has no layer in cmake/VelkLibrary.cmake")
  endif()
  foreach(dep IN LISTS ARG_DEPENDS)
    if(NOT DEFINED VELK_LAYER_${dep})
      message(FATAL_ERROR "velk_library: ${name} depends on unknown library ${dep}")
    endif()
    if(VELK_PART_OF_${dep} STREQUAL name)
      continue()
    endif()
    if(NOT VELK_LAYER_${dep} LESS VELK_LAYER_${name})
      message(FATAL_ERROR "velk_library: ${name} may not depend on ${dep} (same or higher layer)")
    endif()
  endforeach()

  if(ARG_SOURCES)
    add_library(${name} ${kind} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${ARG_LIBRARIES})
    velk_compile_options(${name})
    set_property(TARGET ${name} PROPERTY VELK_DECLARED TRUE)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS} ${ARG_LIBRARIES})
  endif()
endfunction()

# velk_check_layers(folders...)
#
# Fails the configure step for a library target in one of the layout's folders that was not
# declared through velk_library, and so would escape the layer check above.
function(velk_check_layers)
  foreach(folder IN LISTS ARGN)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
        get_target_property(declared ${target} VELK_DECLARED)
        if(NOT declared)
          message(FATAL_ERROR "${target} (${folder}) is not declared through velk_library, "
                              "so the layer check does not cover it")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
