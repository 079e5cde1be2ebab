# The web edition: the engine and the game compiled to WebAssembly by emscripten, drawn with
# WebGL 1 through the same GLES2 renderer, with the web backends that stand where the desktop
# uses SDL (each engine folder's web/ subfolder; engine/CMakeLists.txt says how a folder names
# its platform parts) and the assets packed by emscripten's file packager in packages (see below).
# Configure it in a build folder of its own:
#
#   emcmake cmake -S . -B build-web -G Ninja && cmake --build build-web
#
# The site (index.html at the top, the program, its data packages and their list packages.json)
# is written to build-web/site, ready for any static web server. tools/setup.sh web does all of it.
set(TIRIMO_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(TIRIMO_WEB_HEADERS /usr/include CACHE PATH
    "Where the header-only Debian libraries the web build borrows (nlohmann, stb, rapidxml) are")

# Each one becomes a target whose include folder holds that library's folder alone, not the rest
# of the host's headers; an engine module links those its files include.
function(tirimo_borrow folder target)
  if(NOT EXISTS ${TIRIMO_WEB_HEADERS}/${folder})
    message(FATAL_ERROR "the web build needs ${TIRIMO_WEB_HEADERS}/${folder} (tools/setup.sh web installs it)")
  endif()
  set(include ${CMAKE_BINARY_DIR}/borrowed-headers/${folder})
  file(MAKE_DIRECTORY ${include})
  file(CREATE_LINK ${TIRIMO_WEB_HEADERS}/${folder} ${include}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${include})
endfunction()
# nlohmann's takes the name of the desktop's package target: an engine folder names one link.
tirimo_borrow(nlohmann nlohmann_json::nlohmann_json)
tirimo_borrow(stb borrowed::stb)
tirimo_borrow(rapidxml borrowed::rapidxml)

# Lean whatever the build type: optimised, no debug information (it would multiply the download).
foreach(config RELEASE RELWITHDEBINFO MINSIZEREL DEBUG)
  set(CMAKE_CXX_FLAGS_${config} "-O2 -DNDEBUG")
  set(CMAKE_C_FLAGS_${config} "-O2 -DNDEBUG")
  set(CMAKE_EXE_LINKER_FLAGS_${config} "-O2")
endforeach()

# Exceptions are caught in the engine (the settings store's and skeletons' JSON reader, the
# particle reader), so they are compiled in.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_subdirectory(engine)

# The hosts' folder with its web/ subfolder; the game's folders hold no platform code.
function(tirimo_web_module name folder)
  cmake_parse_arguments(M "RECURSE" "" "" ${ARGN})
  if(M_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/web/*.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_UNPARSED_ARGUMENTS})
endfunction()

tirimo_web_module(tirimo_host     host            engine_runtime)
tirimo_web_module(tirimo_game     Classes RECURSE engine_runtime tirimo_host)

file(GLOB web_app_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
add_executable(tirimo_web ${web_app_srcs})
target_link_libraries(tirimo_web PRIVATE tirimo_game tirimo_host engine)
set_target_properties(tirimo_web PROPERTIES
  OUTPUT_NAME tirimo SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${TIRIMO_WEB_SITE})
target_link_options(tirimo_web PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain,ccall,addRunDependency,removeRunDependency]
  -sINVOKE_RUN=0
)

# The assets, in packages the page loads itself (tirimo-packages.js): what the title and the map
# need in tirimo.data, before the game starts; then a package a level, in the background.
# asset_packages.py says which file goes where, from the scenes the project declares for each,
# stops the build when a file is in no package, and writes packages.json, the list the page and
# its service worker read. Made again when an asset, a scene's code or the declarations change.
# The files it read are in its depfile: asset names with brackets cannot be a CMake list. Debian's
# Python first: its Pillow makes the web copies of the large pictures.
find_program(TIRIMO_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT TIRIMO_WEB_PYTHON)
  find_program(TIRIMO_WEB_PYTHON python3 REQUIRED)
endif()
add_custom_command(OUTPUT ${TIRIMO_WEB_SITE}/packages.json
  COMMAND ${TIRIMO_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/app/web/asset_packages.py ${CMAKE_SOURCE_DIR}
          ${TIRIMO_WEB_SITE} ${CMAKE_BINARY_DIR}/packages ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py
  DEPENDS ${CMAKE_SOURCE_DIR}/app/web/asset_packages.py
  DEPFILE ${CMAKE_BINARY_DIR}/packages/packages.d
  COMMENT "Packing the assets for the web edition")
add_custom_target(tirimo_web_packages ALL DEPENDS ${TIRIMO_WEB_SITE}/packages.json)
add_dependencies(tirimo_web tirimo_web_packages)

# The page, its scripts, manifest, icons and pictures beside the program (the icons and pictures
# are drawn by tools/assetgen's icon generator), and last the service worker: offline_cache.py
# lists every file of the site with its hash in sw.js, so it is written again whenever the
# program, the packages or any page file changes. Told the page's files, it first removes from
# the site what this build no longer makes, so no old file is served or cached, and it writes
# the program's byte counts into packages.json (the start screen's ring counts against them).
set(tirimo_page_files index.html tirimo-page.js tirimo-packages.js grownup-gate.js grownups-panel.js tirimo-share.js tirimo-offline.js
    manifest.webmanifest favicon.ico icons/icon-192.png icons/icon-512.png icons/icon-maskable-512.png
    icons/apple-touch-icon.png pictures/start.jpg pictures/trouble.png pictures/tablet.png)
set(tirimo_page_copies "")
set(tirimo_page_sources "")
foreach(file ${tirimo_page_files})
  list(APPEND tirimo_page_copies COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/app/web/${file} ${TIRIMO_WEB_SITE}/${file})
  list(APPEND tirimo_page_sources ${CMAKE_SOURCE_DIR}/app/web/${file})
endforeach()
if(NOT TIRIMO_WEB_PYTHON)
  find_program(TIRIMO_WEB_PYTHON python3 REQUIRED)
endif()
set(tirimo_site_inputs tirimo_web)
if(TARGET tirimo_web_packages)
  list(APPEND tirimo_site_inputs ${TIRIMO_WEB_SITE}/packages.json)
endif()
add_custom_command(OUTPUT ${TIRIMO_WEB_SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TIRIMO_WEB_SITE}/icons ${TIRIMO_WEB_SITE}/pictures
  ${tirimo_page_copies}
  COMMAND ${TIRIMO_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/app/web/offline_cache.py ${TIRIMO_WEB_SITE} ${tirimo_page_files}
  DEPENDS ${tirimo_site_inputs} ${tirimo_page_sources}
          ${CMAKE_SOURCE_DIR}/app/web/offline_cache.py ${CMAKE_SOURCE_DIR}/app/web/service-worker.js
  COMMENT "Writing the web page and its service worker")
add_custom_target(tirimo_web_site ALL DEPENDS ${TIRIMO_WEB_SITE}/sw.js)
