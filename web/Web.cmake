# The browser build: emcc through Debian's Emscripten toolchain file, with the libraries that
# scripts/web-deps.sh built into build/web-deps/prefix. The targets the native build finds on the
# system are made here by hand, under the same names, so the rest of the build is the same.
set(KNIFE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built with emcc")
set(KNIFE_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Folder of the page")
set(KNIFE_WEB_FONTS "/usr/share/fonts/truetype/dejavu" CACHE PATH "Folder of DejaVuSans.ttf and its bold")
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

# The page: the program as .js and .wasm, the content, the driver scripts and the fonts packed
# into knife-game.data, and our own index.html beside them.
function(knife_web_page target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KNIFE_WEB_OUT}" SUFFIX ".js")
  set(packed
      "${CMAKE_SOURCE_DIR}/content@/content"
      "${CMAKE_SOURCE_DIR}/scripts/play-minute.script@/scripts/play-minute.script"
      "${KNIFE_WEB_FONTS}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
      "${KNIFE_WEB_FONTS}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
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
  file(GLOB_RECURSE content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content}
               "${CMAKE_SOURCE_DIR}/scripts/play-minute.script" "${CMAKE_SOURCE_DIR}/src/platform/WebStorage.pre.js")
  # The page's own files, copied whenever they change.
  set(page_files)
  foreach(file index.html knife-game-page.js)
    add_custom_command(OUTPUT "${KNIFE_WEB_OUT}/${file}"
      COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/${file}" "${KNIFE_WEB_OUT}/${file}"
      DEPENDS "${CMAKE_SOURCE_DIR}/web/${file}" VERBATIM)
    list(APPEND page_files "${KNIFE_WEB_OUT}/${file}")
  endforeach()
  add_custom_target(${target}-page ALL DEPENDS ${page_files})
endfunction()
