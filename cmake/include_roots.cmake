# Each layer is seen through an include root of its own: a folder in the build tree that holds
# links to just that layer's source folders. A target that is given only the platform and game
# roots cannot name a runtime header, so the layering is checked by the compiler.
set(COASTER_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include_roots)

function(coaster_include_root name)
  set(root ${COASTER_INCLUDE_ROOTS}/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${ARGN})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)  # replaces an older link
  endforeach()
endfunction()

coaster_include_root(platform platform)
coaster_include_root(runtime runtime)
coaster_include_root(game ride camera_controls level_ui menus content autopilot)
coaster_include_root(app app)
