# The game as a web page: dotduel.html, dotduel.js, dotduel.wasm and dotduel.data (the resources, packed
# into the page's file system at /assets), and what makes it an app: its manifest, icons and a service
# worker (sw.js) that keeps the build for offline play. Included by the top-level list for Emscripten
# builds only.

set(web_dir ${CMAKE_SOURCE_DIR}/src/platform/web)
target_sources(dotduel PRIVATE ${web_dir}/browser_saves.cpp)
set_target_properties(dotduel PROPERTIES SUFFIX ".html")

# The designers' map images stay behind, as in the installed game: the game reads the map files.
set(web_assets ${CMAKE_BINARY_DIR}/web-assets)
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(OUTPUT ${web_assets}.stamp
                   COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_assets}
                   COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${web_assets}
                   COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_assets}/MapSprites
                   COMMAND ${CMAKE_COMMAND} -E touch ${web_assets}.stamp
                   DEPENDS ${asset_files}
                   COMMENT "Gathering the page's resources" VERBATIM)
add_custom_target(dotduel-web-assets DEPENDS ${web_assets}.stamp)
add_dependencies(dotduel dotduel-web-assets)

# SDL's audio calls these from its JavaScript: its own resuming of the sound, and its callback.
# In a response file: a "$" would not survive the build tool's quoting.
file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall]\n")
target_link_options(dotduel PRIVATE
  -sFETCH=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_RUNTIME_METHODS=[FS]
  "@${CMAKE_BINARY_DIR}/web-link.rsp"
  # The packaged html minifier cannot be called by this Emscripten (it passes it a list); the page is small.
  -sMINIFY_HTML=0
  "SHELL:--preload-file ${web_assets}@/assets"
  "SHELL:--pre-js ${web_dir}/saves_pre.js"
  "SHELL:--pre-js ${web_dir}/page_pre.js"
  "SHELL:--shell-file ${web_dir}/shell.html")
set_property(TARGET dotduel APPEND PROPERTY LINK_DEPENDS ${web_dir}/saves_pre.js ${web_dir}/page_pre.js
                                                 ${web_dir}/shell.html)

# The icons come from the desktop's icon tool, built for this machine by scripts/web.sh.
if(NOT DOTDUEL_ICON_MAKER)
  message(FATAL_ERROR "the web page's icons need -DDOTDUEL_ICON_MAKER=<dotduel-make-icon built for this machine>")
endif()
set(web_app_files dotduel.webmanifest)
foreach(side 192 512)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon-${side}.png
                     COMMAND ${DOTDUEL_ICON_MAKER} ${icon_art} ${CMAKE_BINARY_DIR}/icon-${side}.png ${side}
                     DEPENDS ${DOTDUEL_ICON_MAKER} ${icon_art}
                     COMMENT "Drawing the page's ${side} px icon" VERBATIM)
  list(APPEND web_app_files icon-${side}.png)
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dotduel.webmanifest
                   COMMAND ${CMAKE_COMMAND} -E copy ${web_dir}/dotduel.webmanifest ${CMAKE_BINARY_DIR}
                   DEPENDS ${web_dir}/dotduel.webmanifest VERBATIM)
list(TRANSFORM web_app_files PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE web_app_outputs)
add_custom_target(dotduel-web-app DEPENDS ${web_app_outputs})
add_dependencies(dotduel dotduel-web-app)

# After every link: the service worker, versioned by the contents of everything it keeps.
set(web_kept dotduel.html dotduel.js dotduel.wasm dotduel.data ${web_app_files})
add_custom_command(TARGET dotduel POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DTEMPLATE=${web_dir}/service_worker.js
                           "-DFILES=${web_kept}" -P ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake
                   VERBATIM)
