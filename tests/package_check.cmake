# Makes the Debian package from a build and checks it as Debian would take it: lintian reports no
# error and no warning, the documents Debian asks for are inside, and the dependencies name what
# the program opens at run time beyond the libraries it links.
#
#   cmake -DBUILD_DIR=<build> -DSCRATCH=<scratch> -P package_check.cmake

foreach(var BUILD_DIR SCRATCH)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
find_program(LINTIAN lintian)
find_program(DPKG_DEB dpkg-deb)
if(NOT LINTIAN OR NOT DPKG_DEB)
  message(FATAL_ERROR "lintian and dpkg-deb are needed (Debian packages lintian and dpkg)")
endif()

set(failures "")
macro(fail text)
  list(APPEND failures "${text}")
endmacro()

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
# Under the umask of a Debian login (0002, group-writable), whatever the caller's: the package's
# modes must not depend on who builds it.
execute_process(COMMAND sh -c "umask 0002 && exec cpack -G DEB --config \"$1\" -B \"$2\""
          sh "${BUILD_DIR}/CPackConfig.cmake" "${SCRATCH}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB deb "${SCRATCH}/*.deb")
list(LENGTH deb count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no package (${rc}):\n${out}")
endif()

# Tags of the kinds E and W fail; I (information) and the note about running as root do not.
execute_process(COMMAND "${LINTIAN}" --tag-display-limit 0 "${deb}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" tags "${out}")
if(tags)
  string(REPLACE ";" "" tags "${tags}")
  fail("lintian:${tags}")
endif()

execute_process(COMMAND "${DPKG_DEB}" --contents "${deb}" OUTPUT_VARIABLE contents)
# Folders 0755, files 0644 or 0755, owned by root.
string(REGEX MATCHALL "[^\n]+" entries "${contents}")
foreach(entry IN LISTS entries)
  string(STRIP "${entry}" entry)
  if(entry AND NOT entry MATCHES "^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x|lrwxrwxrwx) root/root ")
    fail("mode or owner: ${entry}")
  endif()
endforeach()
foreach(file ./usr/bin/sluchovka ./usr/share/man/man1/sluchovka.1.gz
             ./usr/share/doc/sluchovka/copyright ./usr/share/doc/sluchovka/changelog.gz)
  string(FIND "${contents}" " ${file}\n" at)
  if(at EQUAL -1)
    fail("the package lacks ${file}")
  endif()
endforeach()

execute_process(COMMAND "${DPKG_DEB}" --field "${deb}" Depends OUTPUT_VARIABLE depends)
# Opened at run time, so dpkg-shlibdeps cannot see them: the synthesiser, Qt's Czech texts, the
# windows' face and a soundfont.
foreach(package libfluidsynth3 qt6-translations-l10n fonts-liberation2 timgm6mb-soundfont
                libqt6widgets6)
  if(NOT depends MATCHES "(^|[ ,|])${package}([ ,(]|$)")
    fail("Depends does not name ${package}: ${depends}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "${deb}: lintian clean, documents and dependencies in place")
