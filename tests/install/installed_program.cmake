# The program as a shop's machine gets it: installed with `cmake --install`
# from this build into a folder of its own (the Debian package holds the same
# files under /usr), then started from there, headless, on a fresh data
# folder, in Arabic. The program reports each screen it settles on
# (VAXEL_POS_SCREEN_REPORT): the first, then the local sign-in behind its
# "Use local sign-in" button.
#
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<source> -DWORK_DIR=<scratch folder> -DVERSION=<project version>
#         -DAPPSTREAM_ID=<id> -DICON_SIZES=16,22,... -DFONT_PACKAGES=<package>,... -P installed_program.cmake
#
# Every check that fails is reported; the run fails when any did.
cmake_minimum_required(VERSION 3.25)

foreach(_var BUILD_DIR SOURCE_DIR WORK_DIR VERSION APPSTREAM_ID ICON_SIZES FONT_PACKAGES)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "installed_program.cmake needs -D${_var}=...")
  endif()
endforeach()
string(REPLACE "," ";" ICON_SIZES "${ICON_SIZES}")
string(REPLACE "," ";" FONT_PACKAGES "${FONT_PACKAGES}")

# expect(<what to report> <condition>...): reports what when the condition
# (as if() reads it) does not hold.
function(expect what)
  if(NOT (${ARGN}))
    message(SEND_ERROR "${what}")
  endif()
endfunction()

function(require_program var name why)
  find_program(${var} ${name})
  if(NOT ${var})
    message(FATAL_ERROR "${name} is missing (${why}); scripts/install-deps.sh installs it")
  endif()
endfunction()
require_program(APPSTREAMCLI appstreamcli "it validates the metainfo file")
require_program(FC_MATCH fc-match "it names the file of a font family")
require_program(DPKG_QUERY dpkg-query "it names the package of a font file")

file(REMOVE_RECURSE ${WORK_DIR})
set(PREFIX ${WORK_DIR}/usr)
file(MAKE_DIRECTORY ${WORK_DIR}/home ${WORK_DIR}/xdg ${WORK_DIR}/user)

# 1. What the install puts where, stripped as the package ships it (a build
# with debug information names its folders there).
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --strip
                RESULT_VARIABLE _installed OUTPUT_VARIABLE _install_log ERROR_VARIABLE _install_log)
if(NOT _installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${_install_log}")
endif()
set(PROGRAM ${PREFIX}/bin/vaxel-pos)
if(NOT EXISTS ${PROGRAM})
  message(FATAL_ERROR "the install has no program bin/vaxel-pos:\n${_install_log}")
endif()

# The program reads nothing from the tree it was built in: no path into it
# is left in the executable, but for the names of source files that a failed
# check's log line gives (and the sanitizers' reports, of the unity files).
execute_process(COMMAND grep -a -o -E "(${SOURCE_DIR}|${BUILD_DIR})/[^[:cntrl:]]*" ${PROGRAM}
                OUTPUT_VARIABLE _tree_paths)
string(REGEX REPLACE "\n$" "" _tree_paths "${_tree_paths}")
string(REPLACE "\n" ";" _tree_paths "${_tree_paths}")
list(FILTER _tree_paths EXCLUDE REGEX "\\.(h|cpp|cxx)$")
list(REMOVE_DUPLICATES _tree_paths)
list(LENGTH _tree_paths _tree_count)
expect("the installed program names paths in the tree it was built in: ${_tree_paths}" _tree_count EQUAL 0)

set(DESKTOP ${PREFIX}/share/applications/vaxel-pos.desktop)
expect("no desktop entry share/applications/vaxel-pos.desktop" EXISTS ${DESKTOP})
if(EXISTS ${DESKTOP})
  # The entry's semicolons read as commas, so that its lines can be CMake
  # list items.
  file(READ ${DESKTOP} _entry)
  string(REPLACE ";" "," _entry "\n${_entry}")
  foreach(_line "[Desktop Entry]" "Type=Application" "Name=VAXEL POS" "Exec=vaxel-pos" "Icon=vaxel-pos"
                "Categories=Office,Finance,")
    string(FIND "${_entry}" "\n${_line}\n" _at)
    expect("the desktop entry lacks the line ${_line}" NOT _at EQUAL -1)
  endforeach()
endif()

foreach(_size IN LISTS ICON_SIZES)
  set(_icon ${PREFIX}/share/icons/hicolor/${_size}x${_size}/apps/vaxel-pos.png)
  if(NOT EXISTS ${_icon})
    message(SEND_ERROR "no ${_size}x${_size} icon ${_icon}")
    continue()
  endif()
  file(READ ${_icon} _signature HEX LIMIT 8)
  file(READ ${_icon} _width HEX OFFSET 16 LIMIT 4)
  file(READ ${_icon} _height HEX OFFSET 20 LIMIT 4)
  math(EXPR _width "0x${_width}")
  math(EXPR _height "0x${_height}")
  expect("the ${_size}x${_size} icon is not a PNG picture" _signature STREQUAL "89504e470d0a1a0a")
  expect("the ${_size}x${_size} icon is ${_width}x${_height} pixels" "${_width}x${_height}" STREQUAL "${_size}x${_size}")
endforeach()

set(METAINFO ${PREFIX}/share/metainfo/${APPSTREAM_ID}.metainfo.xml)
if(EXISTS ${METAINFO})
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${METAINFO} RESULT_VARIABLE _valid
                  OUTPUT_VARIABLE _validation ERROR_VARIABLE _validation)
  expect("appstreamcli finds the metainfo file invalid:\n${_validation}" _valid EQUAL 0)
  file(READ ${METAINFO} _metainfo)
  string(FIND "${_metainfo}" "<release version=\"${VERSION}\"" _release)
  expect("the metainfo file has no release ${VERSION}" NOT _release EQUAL -1)
else()
  message(SEND_ERROR "no metainfo file share/metainfo/${APPSTREAM_ID}.metainfo.xml")
endif()

foreach(_file lib/udev/rules.d/60-vaxel-clock-ring.rules share/man/man1/vaxel-pos.1.gz
              share/doc/vaxel-pos/copyright share/doc/vaxel-pos/changelog.gz)
  expect("the install has no ${_file}" EXISTS ${PREFIX}/${_file})
endforeach()

# 2. The installed program on a fresh data folder, in Arabic, with nothing to
# talk to: nothing listens on port 9 of this machine, so the version check
# fails at once.
set(REPORT ${WORK_DIR}/report)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=LANGUAGE --unset=LC_MESSAGES --unset=DISPLAY --unset=WAYLAND_DISPLAY
          QT_QPA_PLATFORM=offscreen LC_ALL=ar_EG.UTF-8 LANG=ar_EG.UTF-8 HOME=${WORK_DIR}/user
          VAXEL_POS_HOME=${WORK_DIR}/home XDG_CONFIG_HOME=${WORK_DIR}/xdg XDG_CACHE_HOME=${WORK_DIR}/xdg
          XDG_DATA_HOME=${WORK_DIR}/xdg VAXEL_SECURE_STORE=file VAXEL_POS_CLOUD_URL=http://127.0.0.1:9
          VAXEL_POS_SCREEN_REPORT=${REPORT} VAXEL_POS_SCREEN_REPORT_PRESS=localSignInButton ${PROGRAM}
  WORKING_DIRECTORY ${WORK_DIR}
  TIMEOUT 240
  RESULT_VARIABLE _ran
  OUTPUT_VARIABLE _run_log
  ERROR_VARIABLE _run_log)
if(NOT EXISTS ${REPORT}/screen-2.json)
  message(FATAL_ERROR "the installed program did not report its screens (exit: ${_ran}):\n${_run_log}")
endif()
expect("the installed program ended with ${_ran}:\n${_run_log}" _ran EQUAL 0)

file(READ ${SOURCE_DIR}/assets/l10n/texts.json _table)
string(JSON WELCOME GET "${_table}" welcomeBack ar)
string(JSON VERSION_LINE GET "${_table}" version ar)
string(JSON ENROLL GET "${_table}" enrollmentEnroll ar)
string(REPLACE "{1}" "${VERSION}" VERSION_LINE "${VERSION_LINE}")

# The families that fonts of the system drew (not the platform's own), each
# of which must come from a package the Debian package depends on.
set(SYSTEM_FAMILIES "")

foreach(_screen 1 2)
  file(READ ${REPORT}/screen-${_screen}.json _shown)
  string(JSON _settled GET "${_shown}" settled)
  expect("screen ${_screen} did not settle" _settled)
  string(JSON _version GET "${_shown}" version)
  expect("screen ${_screen}: the program's version is ${_version}, not ${VERSION}" _version STREQUAL VERSION)
  string(JSON _platform GET "${_shown}" platformFamily)

  set(_texts "")
  string(JSON _count LENGTH "${_shown}" texts)
  math(EXPR _last "${_count} - 1")
  foreach(_i RANGE ${_last})
    string(JSON _text GET "${_shown}" texts ${_i} text)
    string(JSON _asked GET "${_shown}" texts ${_i} asked)
    string(JSON _found GET "${_shown}" texts ${_i} found)
    list(APPEND _texts "${_text}")
    if(NOT _asked STREQUAL _platform)
      expect("screen ${_screen}: \"${_text}\" asks for ${_asked} and is drawn in ${_found}" _found STREQUAL _asked)
      list(APPEND SYSTEM_FAMILIES "${_found}")
    endif()
    if(_screen EQUAL 2 AND _text STREQUAL WELCOME)
      set(WELCOME_FONT "${_found}")
    endif()
  endforeach()

  string(JSON _count LENGTH "${_shown}" fonts)
  math(EXPR _last "${_count} - 1")
  foreach(_i RANGE ${_last})
    string(JSON _use GET "${_shown}" fonts ${_i} use)
    string(JSON _asked ERROR_VARIABLE _unloaded GET "${_shown}" fonts ${_i} asked)
    if(_unloaded)
      string(JSON _error GET "${_shown}" fonts ${_i} error)
      message(SEND_ERROR "screen ${_screen}: the ${_use} font: ${_error}")
      continue()
    endif()
    string(JSON _found GET "${_shown}" fonts ${_i} found)
    expect("screen ${_screen}: the ${_use} font ${_asked} is drawn in ${_found}" _found STREQUAL _asked)
    # The documents' fonts are built into the program.
    if(_use STREQUAL "icons")
      list(APPEND SYSTEM_FAMILIES "${_found}")
    endif()
  endforeach()

  string(JSON _count LENGTH "${_shown}" pictures)
  set(_pictures "")
  if(_count GREATER 0)
    math(EXPR _last "${_count} - 1")
    foreach(_i RANGE ${_last})
      string(JSON _name GET "${_shown}" pictures ${_i} name)
      string(JSON _width GET "${_shown}" pictures ${_i} width)
      string(JSON _height GET "${_shown}" pictures ${_i} height)
      if(_width GREATER 0 AND _height GREATER 0)
        list(APPEND _pictures ${_name})
      endif()
    endforeach()
  endif()

  string(JSON _width GET "${_shown}" window width)
  string(JSON _height GET "${_shown}" window height)
  set(_picture ${REPORT}/screen-${_screen}.png)
  if(EXISTS ${_picture})
    file(READ ${_picture} _picture_width HEX OFFSET 16 LIMIT 4)
    file(READ ${_picture} _picture_height HEX OFFSET 20 LIMIT 4)
    math(EXPR _picture_width "0x${_picture_width}")
    math(EXPR _picture_height "0x${_picture_height}")
    expect("screen ${_screen}: the picture is ${_picture_width}x${_picture_height}, the window ${_width}x${_height}" "${_picture_width}x${_picture_height}" STREQUAL "${_width}x${_height}")
  else()
    message(SEND_ERROR "screen ${_screen}: no picture of the window")
  endif()

  if(_screen EQUAL 1)
    # The enrolment screen, in Arabic, with its logo.
    list(FIND _texts "${ENROLL}" _at)
    expect("the first screen is not the enrolment screen: ${_texts}" NOT _at EQUAL -1)
    list(FIND _pictures enrollmentLogo _at)
    expect("the enrolment screen shows no logo (pictures: ${_pictures})" NOT _at EQUAL -1)
  else()
    # The local sign-in, right to left in Arabic, with its logo and the version.
    string(JSON _direction GET "${_shown}" direction)
    expect("the sign-in is laid out ${_direction}" _direction STREQUAL "rtl")
    list(FIND _texts "${WELCOME}" _at)
    expect("the sign-in does not show \"${WELCOME}\": ${_texts}" NOT _at EQUAL -1)
    expect("the sign-in's Arabic is drawn in the platform's font, not a font of its own" DEFINED WELCOME_FONT AND NOT WELCOME_FONT STREQUAL _platform)
    list(FIND _texts "${VERSION_LINE}" _at)
    expect("the sign-in does not show \"${VERSION_LINE}\": ${_texts}" NOT _at EQUAL -1)
    list(FIND _pictures logo _at)
    expect("the sign-in shows no logo (pictures: ${_pictures})" NOT _at EQUAL -1)
  endif()
endforeach()

# 3. Every family the program asked the system for comes from a package the
# Debian package depends on.
list(REMOVE_DUPLICATES SYSTEM_FAMILIES)
foreach(_family IN LISTS SYSTEM_FAMILIES)
  execute_process(COMMAND ${FC_MATCH} -f "%{file}" "${_family}" OUTPUT_VARIABLE _file)
  execute_process(COMMAND ${DPKG_QUERY} -S "${_file}" RESULT_VARIABLE _owned OUTPUT_VARIABLE _owner
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE ":.*" "" _package "${_owner}")
  list(FIND FONT_PACKAGES "${_package}" _at)
  expect("the font ${_family} (${_file}) comes from ${_package}, which the package does not depend on" _owned EQUAL 0 AND NOT _at EQUAL -1)
endforeach()
