# The game as a web page: dotduel.html, dotduel.js, dotduel.wasm, dotduel.data and dotduel-more.data (the
# resources, unpacked into the page's file system at /assets), and what makes it an app: its manifest, icons and a service
# worker (sw.js) that keeps the build for offline play. Included by the top-level list for Emscripten
# builds only.

set(web_dir ${CMAKE_SOURCE_DIR}/src/platform/web)
target_sources(dotduel PRIVATE ${web_dir}/browser_saves.cpp)
set_target_properties(dotduel PROPERTIES SUFFIX ".html")

# The resources as the page downloads them (scripts/web/gather_assets.sh): sounds in Ogg Vorbis, fonts
# cut to the characters the game draws, no designers' map images. What the loading screen draws
# (scenes/loading_screen.cpp) and what the game reads before it come inside dotduel.data, so that screen
# shows as soon as the program runs; everything else, maps included however many, follows in
# dotduel-more.data behind its paced bar (page_pre.js).
find_program(DOTDUEL_OGGENC oggenc REQUIRED)
find_program(DOTDUEL_PYFTSUBSET pyftsubset REQUIRED)
set(web_first Config/settings Fonts UI/Background UI/Hud/GiftMeterFrame UI/Hud/GiftMeterFill UI/Icons/Coin)
set(web_assets ${CMAKE_BINARY_DIR}/web-assets)
# The page's own copy of the loading screen (shell.html) shows these beside the program's data, from the
# first package, while the program downloads.
set(web_loading_screen UI/Background.svg UI/Hud/GiftMeterFrame.svg UI/Icons/Coin.svg Fonts/DejaVuSans.ttf
                       Fonts/DejaVuSans-Bold.ttf)
# Its fonts need only the characters of its own few lines.
set(web_shell ${CMAKE_SOURCE_DIR}/src/platform/web/shell.html)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${web_shell})
file(READ ${web_shell} web_shell_text)
string(REGEX MATCHALL "elementtiming=\"loading\">[^<]*" web_loading_lines "${web_shell_text}")
string(REPLACE "elementtiming=\"loading\">" "" web_loading_text "${web_loading_lines}")
file(WRITE ${CMAKE_BINARY_DIR}/loading-text.txt "${web_loading_text}")
set(web_loading_copies COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/loading)
set(web_loading_files "")
foreach(file ${web_loading_screen})
  get_filename_component(name ${file} NAME)
  if(name MATCHES "\\.ttf$")
    list(APPEND web_loading_copies COMMAND ${DOTDUEL_PYFTSUBSET} ${web_assets}/first/${file} --text-file=${CMAKE_BINARY_DIR}/loading-text.txt
         --drop-tables+=FFTM --output-file=${CMAKE_BINARY_DIR}/loading/${name})
  else()
    list(APPEND web_loading_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_assets}/first/${file}
         ${CMAKE_BINARY_DIR}/loading/${name})
  endif()
  list(APPEND web_loading_files loading/${name})
endforeach()
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
set(gather_scripts gather_assets.sh font_chars.py pack_files.py)
list(TRANSFORM gather_scripts PREPEND ${CMAKE_SOURCE_DIR}/scripts/web/)
add_custom_command(OUTPUT ${web_assets}.stamp ${CMAKE_BINARY_DIR}/dotduel-more.data
                   COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/web/gather_assets.sh ${CMAKE_SOURCE_DIR} ${web_assets}
                           ${web_first}
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_assets}/dotduel-more.data
                           ${CMAKE_BINARY_DIR}/dotduel-more.data
                   ${web_loading_copies}
                   COMMAND ${CMAKE_COMMAND} -E touch ${web_assets}.stamp
                   DEPENDS ${asset_files} ${text_sources} ${gather_scripts}
                   COMMENT "Gathering the page's resources" VERBATIM)
add_custom_target(dotduel-web-assets DEPENDS ${web_assets}.stamp)
add_dependencies(dotduel dotduel-web-assets)

# SDL's audio calls these from its JavaScript: its own resuming of the sound, and its callback.
# In a response file: a "$" would not survive the build tool's quoting.
file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall]\n")
target_link_options(dotduel PRIVATE
  # The link's wasm-opt pass for the smallest download.
  -Oz
  -sFETCH=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_RUNTIME_METHODS=[FS]
  "@${CMAKE_BINARY_DIR}/web-link.rsp"
  # The packaged html minifier cannot be called by this Emscripten (it passes it a list); the page is small.
  -sMINIFY_HTML=0
  "SHELL:--preload-file ${web_assets}/first@/assets"
  "SHELL:--pre-js ${web_dir}/saves_pre.js"
  "SHELL:--pre-js ${web_dir}/page_pre.js"
  "SHELL:--shell-file ${web_dir}/shell.html")
# The worker is written after the link (below), so a change to its template relinks too.
set_property(TARGET dotduel APPEND PROPERTY LINK_DEPENDS ${web_dir}/saves_pre.js ${web_dir}/page_pre.js
                                                 ${web_dir}/shell.html ${web_dir}/service_worker.js
                                                 ${web_assets}.stamp)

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
set(web_loaded dotduel.js dotduel.wasm dotduel.data dotduel-more.data)
set(web_kept dotduel.html ${web_loaded} ${web_app_files} ${web_loading_files})
add_custom_command(TARGET dotduel POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DTEMPLATE=${web_dir}/service_worker.js
                           "-DFILES=${web_kept}" "-DLOADED=${web_loaded}" -P ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake
                   VERBATIM)
