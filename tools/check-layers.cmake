# Checks that every source file includes only what its layer may see, so that
# a wrong-way include fails at once with a clear message (the compiler would
# fail too, later and less clearly: each layer's library exports only the
# headers the layers above it may use). Run on any tree as
#   cmake -DROOT=<source dir> [-DSTAMP=<file to touch>] -P tools/check-layers.cmake
# It prints each offending include as FILE:LINE: why, then fails.
#
# What it judges:
#  - every C and C++ source and header (.c .cc .cpp .cxx .h .hh .hpp .hxx .inc)
#    under platform/, game/ and app/;
#  - a quoted include is resolved the way the compiler does (the including
#    file's own folder first, then the tree's include roots: the root and
#    game/), so "../os/store.hpp" is judged as platform/os/store.hpp;
#  - an include that resolves to a folder these rules do not name is refused;
#  - the engine core may include only the standard library headers listed
#    below (and the JSON library): an allow list, so a new OS header cannot
#    slip in.
cmake_minimum_required(VERSION 3.20)

if(NOT ROOT)
  message(FATAL_ERROR "check-layers: set -DROOT=<source dir>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# The game's folders live under game/ and are included by their path below it
# ("shell/ads.hpp"); the game object's own files sit at game/ itself. They are
# in layers too, lowest first: each folder may include its own files and
# those of the folders before it, never one after it, so there are no loops.
#   state      the progress record, the game-wide values, save and restore
#   house      the house's data, read from its files
#   hints      the solver over the house's data
#   context    the narrow contexts the parts work through (names only)
#   effects    the snow, the slideshow, the miss sign
#   inventory  the strip, dragging, the item-use rules, the counted kinds
#   scenes     the wall views, close-ups, props, locks and puzzles
#   services   the hint, the interstitial, the spots, the service clips
#   shell      the main game object Ads and its parts: screens, navigation, ...
# The game object (game/*.cpp) may include every folder; nothing includes it.
set(GAME_DIRS state house hints context effects inventory scenes services shell)
set(PLATFORM_DIRS platform/core platform/render platform/os platform/sim platform/host)
set(GAME_LAYERS "")
foreach(d ${GAME_DIRS})
  list(APPEND GAME_LAYERS game/${d})
endforeach()
# Lowest first; each layer may include its own files and those it names.
set(LAYERS ${PLATFORM_DIRS} ${GAME_LAYERS} game app)

set(allowed_platform/core   platform/core)
set(allowed_platform/render platform/core platform/render)
set(allowed_platform/os     platform/core platform/render platform/os)
set(allowed_platform/sim    platform/core platform/os platform/sim)
set(allowed_platform/host   ${PLATFORM_DIRS})
set(below "")
foreach(d ${GAME_LAYERS})
  list(APPEND below ${d})
  set(allowed_${d} ${PLATFORM_DIRS} ${below})
endforeach()
set(allowed_game ${PLATFORM_DIRS} ${GAME_LAYERS} game)
set(allowed_app ${LAYERS})

# The engine core's system headers: the C++ standard library without its
# threads, and the JSON library. Anything else reaches the operating system
# and belongs to the layers above.
set(CORE_SYSTEM_HEADERS
  algorithm any array bit bitset charconv chrono cmath compare concepts cstddef
  cstdint cstdio cstdlib cstring deque exception filesystem fstream functional
  initializer_list iomanip ios iosfwd iostream istream iterator limits list
  locale map memory numbers numeric optional ostream queue random ranges ratio
  set span sstream stack stdexcept streambuf string string_view system_error
  tuple type_traits typeindex typeinfo unordered_map unordered_set utility
  variant vector version climits cctype cwchar cassert cfloat cinttypes
  nlohmann/json.hpp nlohmann/json_fwd.hpp)

# The layer a tree-relative path lies in: the longest folder that holds it
# (game/ itself only for the files directly in it), or "" for none.
function(layer_of rel out)
  set(best "")
  foreach(l ${LAYERS})
    string(LENGTH "${l}/" n)
    string(SUBSTRING "${rel}" 0 ${n} head)
    if(head STREQUAL "${l}/")
      string(SUBSTRING "${rel}" ${n} -1 rest)
      if(l STREQUAL "game" AND rest MATCHES "/")
        continue()
      endif()
      string(LENGTH "${best}" b)
      string(LENGTH "${l}" c)
      if(c GREATER b)
        set(best "${l}")
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Where an include of ours resolves, as a path relative to ROOT (it may start
# with ../ when it leaves the tree). A quoted include looks in the including
# file's folder first; both kinds then look in the include roots. When no
# candidate exists (a fixture tree, a file about to be written) the path's
# first folder decides.
function(resolve_include dir inc quoted out)
  set(candidates "")
  if(quoted)
    list(APPEND candidates "${dir}/${inc}")
  endif()
  list(APPEND candidates "${ROOT}/${inc}" "${ROOT}/game/${inc}")
  foreach(c ${candidates})
    if(EXISTS "${c}" AND NOT IS_DIRECTORY "${c}")
      cmake_path(RELATIVE_PATH c BASE_DIRECTORY "${ROOT}" OUTPUT_VARIABLE rel)
      cmake_path(NORMAL_PATH rel)
      set(${out} "${rel}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  string(REGEX MATCH "^[^/]*" first "${inc}")
  if(quoted AND (inc MATCHES "^\\.\\.?/" OR NOT inc MATCHES "/"))
    set(path "${dir}/${inc}")
  elseif(first IN_LIST GAME_DIRS)
    set(path "${ROOT}/game/${inc}")
  else()
    set(path "${ROOT}/${inc}")
  endif()
  cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${ROOT}" OUTPUT_VARIABLE rel)
  cmake_path(NORMAL_PATH rel)
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

set(problems "")
set(exts c cc cpp cxx h hh hpp hxx inc)
set(globs "")
foreach(top platform game app)
  foreach(e ${exts})
    list(APPEND globs "${ROOT}/${top}/*.${e}")
  endforeach()
endforeach()
file(GLOB_RECURSE sources ${globs})
list(SORT sources)

foreach(src ${sources})
  file(RELATIVE_PATH rel "${ROOT}" "${src}")
  get_filename_component(dir "${src}" DIRECTORY)
  layer_of("${rel}" layer)
  if(layer STREQUAL "")
    list(APPEND problems "${rel}: lies in a folder the layer rules do not know")
    continue()
  endif()
  # One element a line, empty lines kept; the characters CMake's lists treat
  # specially are masked first.
  file(READ "${src}" text)
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(at 0)
  foreach(line IN LISTS lines)
    math(EXPR at "${at} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include")
      continue()
    endif()
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(inc "${CMAKE_MATCH_1}")
      set(quoted TRUE)
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(inc "${CMAKE_MATCH_1}")
      set(quoted FALSE)
      string(REGEX MATCH "^[^/]*" first "${inc}")
      if(NOT (first STREQUAL "platform" OR first STREQUAL "app" OR first IN_LIST GAME_DIRS))
        # A system or library header: only the engine core's are judged.
        if(layer STREQUAL "platform/core" AND NOT inc IN_LIST CORE_SYSTEM_HEADERS)
          list(APPEND problems "${rel}:${at}: includes <${inc}>: the engine core makes no OS calls and includes only the standard library")
        endif()
        continue()
      endif()
    else()
      continue()
    endif()
    if(inc MATCHES "^/")
      list(APPEND problems "${rel}:${at}: includes ${inc}: an absolute path")
      continue()
    endif()
    resolve_include("${dir}" "${inc}" ${quoted} target)
    set(shown "${inc}")
    if(NOT target STREQUAL inc AND NOT target STREQUAL "game/${inc}")
      set(shown "${inc} (${target})")
    endif()
    if(target MATCHES "^\\.\\./")
      list(APPEND problems "${rel}:${at}: includes ${shown}: outside the tree")
      continue()
    endif()
    layer_of("${target}" target_layer)
    if(target_layer STREQUAL "")
      list(APPEND problems "${rel}:${at}: includes ${shown}: a folder the layer rules do not know")
      continue()
    endif()
    if(target_layer STREQUAL "app" AND NOT layer STREQUAL "app")
      list(APPEND problems "${rel}:${at}: includes ${shown}: nothing of the game or the engine includes app/")
      continue()
    endif()
    list(FIND allowed_${layer} "${target_layer}" ok)
    if(ok EQUAL -1)
      list(APPEND problems "${rel}:${at}: includes ${shown}: ${layer} may not include ${target_layer}")
    endif()
  endforeach()
endforeach()

if(problems)
  foreach(p ${problems})
    message(NOTICE "${p}")
  endforeach()
  list(LENGTH problems n)
  message(FATAL_ERROR "${n} wrong-way include(s)")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
