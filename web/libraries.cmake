# The libraries of the browser build, made for WebAssembly by
# tools/web-deps.sh and linked by path: VELMOSS_WASM_PREFIX holds their
# include/ and lib/. They stand in for the targets the desktop build finds
# through pkg-config, under the same names.
if(NOT VELMOSS_WASM_PREFIX OR NOT EXISTS "${VELMOSS_WASM_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "VELMOSS_WASM_PREFIX must name the folder tools/web-deps.sh prints (build with tools/web.sh)")
endif()

function(velmoss_wasm_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(archives "")
  foreach(name ${ARGN})
    list(APPEND archives "${VELMOSS_WASM_PREFIX}/lib/lib${name}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${VELMOSS_WASM_PREFIX}/include;${VELMOSS_WASM_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${archives}")
endfunction()

velmoss_wasm_library(PkgConfig::SDL2 SDL2_ttf SDL2_image SDL2_mixer freetype SDL2 z)
velmoss_wasm_library(PkgConfig::PUGIXML pugixml)
velmoss_wasm_library(ZLIB::ZLIB z)
velmoss_wasm_library(nlohmann_json::nlohmann_json)

# One thread (threads in wasm need SharedArrayBuffer and headers from the
# server); exceptions as the desktop has them, in WebAssembly's own form.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
