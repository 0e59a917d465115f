# Installs the build into a scratch prefix and checks what a desktop gets from it: the program,
# a desktop entry that validates and names an installed icon and the installed program, the icon
# at every hicolor size (each PNG really of its size), and AppStream metadata that validates
# together with the tree it describes.
#
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -P install_check.cmake

foreach(var BUILD_DIR PREFIX)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

set(failures "")
macro(fail text)
  list(APPEND failures "${text}")
endmacro()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
  message(FATAL_ERROR "desktop-file-validate and appstreamcli are needed "
    "(Debian packages desktop-file-utils and appstream)")
endif()

if(NOT EXISTS "${PREFIX}/bin/sluchovka" OR IS_DIRECTORY "${PREFIX}/bin/sluchovka")
  fail("bin/sluchovka is not installed")
endif()

# The metadata names the component; everything else is found from its id.
file(GLOB metainfo "${PREFIX}/share/metainfo/*.metainfo.xml")
list(LENGTH metainfo count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one file in share/metainfo, found ${count}: ${metainfo}")
endif()
file(READ "${metainfo}" xml)
if(NOT xml MATCHES "<id>([^<]+)</id>")
  message(FATAL_ERROR "${metainfo} has no <id>")
endif()
set(id "${CMAKE_MATCH_1}")
get_filename_component(name "${metainfo}" NAME)
if(NOT name STREQUAL "${id}.metainfo.xml")
  fail("metadata file ${name} is not named after its id ${id}")
endif()
if(NOT xml MATCHES "<launchable type=\"desktop-id\">${id}.desktop</launchable>")
  fail("metadata does not launch ${id}.desktop")
endif()

# The project has no home page, and appstreamcli 1.0 (Debian 13) fails the metadata on the
# warning that it names none, where 0.16 (Debian 12) passes it. A made-up address would be worse
# than none, so that one warning is let through; any other warning or error still fails, and so
# does a failure that reports no problem at all.
function(appstream_validate what)
  execute_process(COMMAND "${APPSTREAMCLI}" ${what} --no-net ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    return()
  endif()
  string(REGEX MATCHALL "(^|\n)[ \t]*[EW]: [^\n]*" problems "${out}")
  set(others "")
  foreach(problem IN LISTS problems)
    string(STRIP "${problem}" problem)
    if(NOT problem STREQUAL "W: ${id}:~: url-homepage-missing")
      list(APPEND others "${problem}")
    endif()
  endforeach()
  if(others OR NOT problems)
    fail("appstreamcli ${what}:\n${out}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
appstream_validate(validate "${metainfo}")
# The tree check also finds the desktop entry the metadata launches.
appstream_validate(validate-tree "${PREFIX}")

set(desktop "${PREFIX}/share/applications/${id}.desktop")
if(NOT EXISTS "${desktop}")
  message(FATAL_ERROR "${id}.desktop is not installed")
endif()
execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${desktop}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "error:")
  fail("desktop-file-validate:\n${out}")
endif()

# Read whole: a list of its lines would split at the semicolons of the list values.
file(READ "${desktop}" entry)
set(expected
  "Name=Sluchovka"
  "Comment=Procvičování hudebních intervalů v notovém zápisu"
  "Exec=sluchovka"
  "Icon=${id}"
  "Type=Application")
foreach(line IN LISTS expected)
  string(FIND "\n${entry}" "\n${line}\n" at)
  if(at EQUAL -1)
    fail("desktop entry lacks \"${line}\"")
  endif()
endforeach()
string(REGEX MATCH "\nCategories=([^\n]*)" categories "${entry}")
set(categories ";${CMAKE_MATCH_1}")
if(NOT categories MATCHES ";Education;" OR NOT categories MATCHES ";Music;")
  fail("desktop entry is not in Education and Music: ${categories}")
endif()

# A PNG's width and height are the big-endian words at bytes 16 and 20 of its IHDR chunk.
function(png_size file out)
  file(READ "${file}" head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    set(${out} "not a PNG" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${head}" 32 8 w)
  string(SUBSTRING "${head}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${out} "${w}x${h}" PARENT_SCOPE)
endfunction()

set(icons "${PREFIX}/share/icons/hicolor")
foreach(size 16 22 24 32 48 64 128 256)
  set(png "${icons}/${size}x${size}/apps/${id}.png")
  if(NOT EXISTS "${png}")
    fail("no ${size}x${size} icon")
    continue()
  endif()
  png_size("${png}" actual)
  if(NOT actual STREQUAL "${size}x${size}")
    fail("${size}x${size} icon is ${actual}")
  endif()
endforeach()
set(svg "${icons}/scalable/apps/${id}.svg")
if(NOT EXISTS "${svg}")
  fail("no scalable icon")
else()
  file(READ "${svg}" text LIMIT 400)
  if(NOT text MATCHES "<svg[^>]+viewBox=")
    fail("scalable icon is not an SVG with a view box")
  endif()
endif()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "installed ${id} into ${PREFIX}: all checks passed")
