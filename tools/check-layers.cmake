# Checks that every source file includes only what its layer may see, so that
# a wrong-way include fails the build. Run as
#   cmake -DROOT=<source dir> [-DSTAMP=<file to touch>] -P tools/check-layers.cmake
# and it prints each offending include as FILE:LINE: why, then fails.
#
# The layers, lowest first. A layer may include its own headers and those of
# the layers it names; <system> headers that reach the operating system are
# kept out of the engine core.
cmake_minimum_required(VERSION 3.20)

# The game's folders live under game/ and are included by their path below it
# ("shell/ads.hpp"); the game object's own files sit at game/ itself.
set(GAME_DIRS state shell inventory scenes services effects)
set(PLATFORM_DIRS platform/core platform/render platform/os platform/sim platform/host)

set(allowed_platform/core   platform/core)
set(allowed_platform/render platform/core platform/render)
set(allowed_platform/os     platform/core platform/render platform/os)
set(allowed_platform/sim    platform/core platform/os platform/sim)
set(allowed_platform/host   ${PLATFORM_DIRS})
foreach(dir ${GAME_DIRS})
  set(allowed_${dir} ${PLATFORM_DIRS} ${GAME_DIRS})
endforeach()

# The engine core makes no OS calls: these headers belong to the layers above.
set(CORE_FORBIDDEN_SYSTEM "^(SDL|curl/|pugixml|tinyxml|unistd\\.h|fcntl\\.h|ifaddrs\\.h|sys/|dirent\\.h|signal\\.h|netinet/|arpa/|dlfcn\\.h|pthread\\.h)")

if(NOT ROOT)
  message(FATAL_ERROR "check-layers: set -DROOT=<source dir>")
endif()

set(problems "")
set(allowed_game ${PLATFORM_DIRS} ${GAME_DIRS})

foreach(dir ${PLATFORM_DIRS} ${GAME_DIRS} game)
  if(dir STREQUAL "game")
    file(GLOB sources "${ROOT}/game/*.cpp" "${ROOT}/game/*.hpp")
  elseif(dir IN_LIST GAME_DIRS)
    file(GLOB_RECURSE sources "${ROOT}/game/${dir}/*.cpp" "${ROOT}/game/${dir}/*.hpp")
  else()
    file(GLOB_RECURSE sources "${ROOT}/${dir}/*.cpp" "${ROOT}/${dir}/*.hpp")
  endif()
  foreach(src ${sources})
    file(RELATIVE_PATH rel "${ROOT}" "${src}")
    file(STRINGS "${src}" lines REGEX "^[ \t]*#[ \t]*include")
    file(STRINGS "${src}" all)
    foreach(line ${lines})
      # The line number, for the message.
      list(FIND all "${line}" at)
      math(EXPR at "${at} + 1")
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(inc "${CMAKE_MATCH_1}")
        if(inc MATCHES "^app/")
          list(APPEND problems "${rel}:${at}: includes ${inc}: nothing of the game or the engine includes app/")
          continue()
        endif()
        set(target_dir "")
        foreach(d ${PLATFORM_DIRS} ${GAME_DIRS})
          string(LENGTH "${d}/" n)
          string(SUBSTRING "${inc}" 0 ${n} head)
          if(head STREQUAL "${d}/")
            set(target_dir "${d}")
          endif()
        endforeach()
        if(target_dir STREQUAL "")
          if(inc MATCHES "^platform/")
            list(APPEND problems "${rel}:${at}: includes ${inc}: platform headers live in a layer folder")
          endif()
          continue()
        endif()
        list(FIND allowed_${dir} "${target_dir}" ok)
        if(ok EQUAL -1)
          list(APPEND problems "${rel}:${at}: includes ${inc}: ${dir} may not include ${target_dir}")
        endif()
      elseif(dir STREQUAL "platform/core" AND line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(inc "${CMAKE_MATCH_1}")
        if(inc MATCHES "${CORE_FORBIDDEN_SYSTEM}")
          list(APPEND problems "${rel}:${at}: includes <${inc}>: the engine core makes no OS calls")
        endif()
      endif()
    endforeach()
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
