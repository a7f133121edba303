# The browser build: emcc through Debian's Emscripten toolchain file, with the libraries that
# scripts/web-deps.sh built into build/web-deps/prefix. The targets the native build finds on the
# system are made here by hand, under the same names, so the rest of the build is the same.
set(KNIFE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built with emcc")
set(KNIFE_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Folder of the page")
set(KNIFE_WEB_FONTS "/usr/share/fonts/truetype/dejavu" CACHE PATH "Folder of DejaVuSans.ttf and its bold")
# The content packed into the page, rather than the builder's source tree (whose path must not be in the build).
set(KNIFE_DEFAULT_CONTENT_DIR "/content")
foreach(lib SDL2 SDL2_mixer SDL2_ttf freetype BulletDynamics BulletCollision LinearMath)
  if(NOT EXISTS "${KNIFE_WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "lib${lib}.a is not in ${KNIFE_WEB_DEPS}/lib: run scripts/web-deps.sh (make web does)")
  endif()
endforeach()

# The header-only libraries come from the system's -dev packages. Only their own folders are
# shown to emcc: the rest of /usr/include is the host's C library, which must not be seen.
set(host_headers "${CMAKE_BINARY_DIR}/host-include")
file(REMOVE_RECURSE "${host_headers}")
file(MAKE_DIRECTORY "${host_headers}/GL")
foreach(folder glm nlohmann CLI)
  if(NOT IS_DIRECTORY "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/install-deps.sh")
  endif()
  file(CREATE_LINK "/usr/include/${folder}" "${host_headers}/${folder}" SYMBOLIC)
endforeach()
# The GL function types only; the functions themselves are WebGL's.
file(CREATE_LINK "/usr/include/GL/glcorearb.h" "${host_headers}/GL/glcorearb.h" SYMBOLIC)

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${host_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${host_headers}")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${host_headers}")
add_library(OpenGL::GL INTERFACE IMPORTED)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE "${KNIFE_WEB_DEPS}/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${KNIFE_WEB_DEPS}/lib/libSDL2.a")
add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE "${KNIFE_WEB_DEPS}/lib/libSDL2_mixer.a" PkgConfig::SDL2)
add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE "${KNIFE_WEB_DEPS}/lib/libSDL2_ttf.a"
                      "${KNIFE_WEB_DEPS}/lib/libfreetype.a" PkgConfig::SDL2)

set(BULLET_INCLUDE_DIRS "${KNIFE_WEB_DEPS}/include/bullet")
set(BULLET_LIBRARIES "${KNIFE_WEB_DEPS}/lib/libBulletDynamics.a" "${KNIFE_WEB_DEPS}/lib/libBulletCollision.a"
                     "${KNIFE_WEB_DEPS}/lib/libLinearMath.a")

# C++20's <coroutine>, which emcc's library has only as <experimental/coroutine>.
# And what its C library lacks.
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/include")
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/web/include/knife-web-compat.h")

# The game catches exceptions (bad content, bad saves): emcc drops catching unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Debian's own Python: fontTools (fonttools package) is installed for it, not for another python3 on PATH.
find_program(KNIFE_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# The page: the program as .js and .wasm, the content, the driver scripts and the fonts (cut to the characters the
# game draws) packed into knife-game.data, all made in ${CMAKE_BINARY_DIR}/stage; then scripts/web-package.py makes
# the served folder build/web from them, the page's own files and the icons: hashed names, the manifest, the
# service worker, precompressed copies.
function(knife_web_page target)
  set(stage "${CMAKE_BINARY_DIR}/stage")
  set(fonts "${CMAKE_BINARY_DIR}/fonts")
  set(icons "${CMAKE_BINARY_DIR}/icons")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${stage}" SUFFIX ".js")

  # Every character the game can draw comes from content/ and src/: the cut is made again when they change.
  file(GLOB_RECURSE content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.cpp" "${CMAKE_SOURCE_DIR}/src/*.h")
  add_custom_command(OUTPUT "${fonts}/DejaVuSans.ttf" "${fonts}/DejaVuSans-Bold.ttf"
    COMMAND "${KNIFE_SYSTEM_PYTHON}" "${CMAKE_SOURCE_DIR}/scripts/web-fonts.py" --source-root "${CMAKE_SOURCE_DIR}"
            --fonts "${KNIFE_WEB_FONTS}" --out "${fonts}"
    DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web-fonts.py" ${content} ${sources}
    COMMENT "Cutting the fonts to the characters the game draws" VERBATIM)
  add_custom_command(OUTPUT "${icons}/icon-192.png" "${icons}/icon-512.png"
    COMMAND "${KNIFE_SYSTEM_PYTHON}" "${CMAKE_SOURCE_DIR}/scripts/web-icons.py" "${icons}" 192 512
    DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web-icons.py"
    COMMENT "Drawing the app's icons" VERBATIM)
  add_custom_target(${target}-assets DEPENDS "${fonts}/DejaVuSans.ttf" "${fonts}/DejaVuSans-Bold.ttf")
  add_dependencies(${target} ${target}-assets)

  set(packed
      "${CMAKE_SOURCE_DIR}/content@/content"
      "${CMAKE_SOURCE_DIR}/scripts/play-minute.script@/scripts/play-minute.script"
      "${fonts}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
      "${fonts}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
  set(options -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
      -sEXPORTED_RUNTIME_METHODS=FS,ccall -sEXIT_RUNTIME=0
      # SDL's audio calls helpers of emcc's own library from its inline JavaScript. Named in a
      # file: their leading $ would not survive make and the shell.
      "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json"
      # The save folder in IndexedDB, filled before main() runs.
      -lidbfs.js "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/WebStorage.pre.js")
  foreach(item ${packed})
    list(APPEND options "SHELL:--preload-file ${item}")
  endforeach()
  target_link_options(${target} PRIVATE ${options})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content} "${fonts}/DejaVuSans.ttf"
               "${fonts}/DejaVuSans-Bold.ttf" "${CMAKE_SOURCE_DIR}/scripts/play-minute.script"
               "${CMAKE_SOURCE_DIR}/src/platform/WebStorage.pre.js")

  set(page_sources index.html knife-game-page.js knife-game-loader.js sw.js)
  list(TRANSFORM page_sources PREPEND "${CMAKE_SOURCE_DIR}/web/")
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/page.stamp"
    COMMAND "${KNIFE_SYSTEM_PYTHON}" "${CMAKE_SOURCE_DIR}/scripts/web-package.py" --stage "${stage}"
            --web-src "${CMAKE_SOURCE_DIR}/web" --icons "${icons}" --out "${KNIFE_WEB_OUT}"
            --source-root "${CMAKE_SOURCE_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/page.stamp"
    DEPENDS ${target} "$<TARGET_FILE:${target}>" ${page_sources} "${icons}/icon-192.png" "${icons}/icon-512.png"
            "${CMAKE_SOURCE_DIR}/scripts/web-package.py"
    COMMENT "Packaging the page in ${KNIFE_WEB_OUT}" VERBATIM)
  add_custom_target(${target}-page ALL DEPENDS "${CMAKE_BINARY_DIR}/page.stamp")
endfunction()
