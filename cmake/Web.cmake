# The web build (emcmake cmake ...): the game, the shared OpenGL renderer and the
# browser backend as one WebAssembly program, thumbduel.js + .wasm + .data, and
# the page beside them. Single-threaded: everything runs in the browser's frame
# callback, so the site needs no cross-origin isolation and any static server
# can serve it. SQLite, libcurl, SDL and the network module are not part of it.

# Header-only libraries from the machine, seen through a folder that holds only
# them (the machine's /usr/include would bring its own C library's headers).
set(TD_WEB_INCLUDE ${CMAKE_BINARY_DIR}/webinc)
foreach(lib nlohmann glm stb CLI)
  if(NOT EXISTS ${TD_WEB_INCLUDE}/${lib})
    file(MAKE_DIRECTORY ${TD_WEB_INCLUDE})
    file(CREATE_LINK /usr/include/${lib} ${TD_WEB_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()

add_compile_options(-Wall -Wextra)
file(GLOB_RECURSE TD_WEB_ENGINE_SOURCES CONFIGURE_DEPENDS
  platform/core/*.cpp platform/input/*.cpp platform/physics/*.cpp platform/render/*.cpp
  platform/ui/*.cpp platform/store/*.cpp platform/sound/*.cpp platform/net/*.cpp platform/headless/*.cpp
  platform/gl/*.cpp platform/web/*.cpp)
# What needs SQLite, libcurl, the machine's loader or threads stays on the desktop.
list(FILTER TD_WEB_ENGINE_SOURCES EXCLUDE REGEX
  ".*/platform/(net/backends/.*|net/Sql.*|net/NetBackends\\.cpp|net/Worker\\.cpp|store/Sqlite.*|store/StoreFiles\\.cpp|core/Modules\\.cpp)$")
foreach(layer audio battle match practice progression menu ui services scenes)
  file(GLOB_RECURSE layerSources CONFIGURE_DEPENDS ${layer}/*.cpp)
  list(APPEND TD_WEB_GAME_SOURCES ${layerSources})
endforeach()
set(TD_WEB_APP_SOURCES app/WebMain.cpp app/Report.cpp app/Bots.cpp app/TouchBot.cpp)

add_executable(thumbduel ${TD_WEB_ENGINE_SOURCES} ${TD_WEB_GAME_SOURCES} ${TD_WEB_APP_SOURCES})
set_target_properties(thumbduel PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
target_include_directories(thumbduel PRIVATE ${CMAKE_SOURCE_DIR})
target_include_directories(thumbduel SYSTEM PRIVATE ${TD_WEB_INCLUDE} ${TD_WEB_INCLUDE}/stb)
target_compile_definitions(thumbduel PRIVATE TD_APP_VERSION="${PROJECT_VERSION}")
# Exceptions stay off as in the game's own code; the standard library's few throws abort.
target_compile_options(thumbduel PRIVATE -O2 -Wno-deprecated-experimental-coroutine -Wno-potentially-evaluated-expression)
# The font, cut to the scripts and symbols a player can meet (Latin, Greek, Cyrillic,
# punctuation, arrows, shapes, symbols), without hinting, which the rasteriser does
# not read: a third of the download of the whole faces.
set(TD_WEB_FONTS ${CMAKE_BINARY_DIR}/fonts)
find_program(TD_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(TD_FONT_RANGES "U+0000-024F,U+0370-052F,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-21FF,U+2200-22FF,U+2300-23FF,U+2460-24FF,U+2500-25FF,U+2600-26FF,U+2700-27BF,U+FFFD")
foreach(face DejaVuSans DejaVuSans-Bold)
  add_custom_command(OUTPUT ${TD_WEB_FONTS}/${face}.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TD_WEB_FONTS}
    COMMAND ${TD_DEBIAN_PYTHON} -m fontTools.subset /usr/share/fonts/truetype/dejavu/${face}.ttf --unicodes=${TD_FONT_RANGES}
            --no-hinting --layout-features=kern --drop-tables+=FFTM --output-file=${TD_WEB_FONTS}/${face}.ttf
    DEPENDS /usr/share/fonts/truetype/dejavu/${face}.ttf VERBATIM)
  list(APPEND TD_WEB_FONT_FILES ${TD_WEB_FONTS}/${face}.ttf)
endforeach()
add_custom_target(td_web_fonts DEPENDS ${TD_WEB_FONT_FILES})
add_dependencies(thumbduel td_web_fonts)
set_target_properties(thumbduel PROPERTIES LINK_DEPENDS "${TD_WEB_FONT_FILES};${CMAKE_SOURCE_DIR}/assets/soundbank.json")
target_link_options(thumbduel PRIVATE
  -O2
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFETCH=1
  -sEXPORTED_FUNCTIONS=_main,_ThumbDuelReportJson,_ThumbDuelFlush,_ThumbDuelFrameCpuMs,_ThumbDuelSoundCpuMs,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -lopenal
  # (SHELL: keeps CMake from folding the repeated option into one)
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/soundbank.json@/share/thumbduel/assets/soundbank.json"
  "SHELL:--preload-file ${TD_WEB_FONTS}/DejaVuSans.ttf@/assets/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${TD_WEB_FONTS}/DejaVuSans-Bold.ttf@/assets/fonts/DejaVuSans-Bold.ttf")
# The page and its script are ours (emcc's own page needs a minifier Debian lacks).
add_custom_command(TARGET thumbduel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/platform/web/page/index.html ${CMAKE_SOURCE_DIR}/platform/web/page/favicon.svg
          ${CMAKE_SOURCE_DIR}/platform/web/page/manifest.webmanifest
          ${CMAKE_BINARY_DIR}/site/)
