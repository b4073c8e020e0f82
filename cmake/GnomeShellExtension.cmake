# The GNOME Shell extension. GNOME Shell 45 loads extensions as ES modules,
# earlier ones through their own importer, and neither takes the other's
# form, so one body (overlaylink.js) gets a head and a tail for each: both
# variants are built, and the one for the GNOME Shell found here (the
# modules for 45 and later, else the legacy one) is installed.

set(VELLIMARK_GNOME_EXTENSION_UUID vellimark@vellimark.org)
set(extension_src ${PROJECT_SOURCE_DIR}/data/gnome-shell)
set(extension_out ${PROJECT_BINARY_DIR}/data/gnome-shell)

set(shell_major 43)
find_program(GNOME_SHELL_EXECUTABLE gnome-shell)
if(GNOME_SHELL_EXECUTABLE)
    execute_process(COMMAND ${GNOME_SHELL_EXECUTABLE} --version OUTPUT_VARIABLE shell_version_text
        ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(shell_version_text MATCHES "([0-9]+)\\.")
        set(shell_major ${CMAKE_MATCH_1})
    endif()
endif()
if(shell_major GREATER_EQUAL 45)
    set(default_format module)
else()
    set(default_format legacy)
endif()
set(VELLIMARK_GNOME_EXTENSION_FORMAT ${default_format} CACHE STRING
    "Which GNOME Shell extension to install: legacy (GNOME Shell 43 and 44) or module (45 and later)")
set_property(CACHE VELLIMARK_GNOME_EXTENSION_FORMAT PROPERTY STRINGS legacy module)

file(READ ${extension_src}/overlaylink.js extension_body)
foreach(format legacy module)
    if(format STREQUAL legacy)
        set(VELLIMARK_SHELL_VERSIONS "\"43\", \"44\"")
    else()
        set(VELLIMARK_SHELL_VERSIONS "\"45\", \"46\", \"47\", \"48\", \"49\", \"50\"")
    endif()
    set(dir ${extension_out}/${format}/${VELLIMARK_GNOME_EXTENSION_UUID})
    file(READ ${extension_src}/${format}-head.js head)
    file(READ ${extension_src}/${format}-tail.js tail)
    # Written through a copy, so that an unchanged file keeps its time stamp.
    file(WRITE ${extension_out}/${format}.js "${head}${extension_body}${tail}")
    configure_file(${extension_out}/${format}.js ${dir}/extension.js COPYONLY)
    configure_file(${extension_src}/metadata.json.in ${dir}/metadata.json @ONLY)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${extension_src}/overlaylink.js ${extension_src}/legacy-head.js ${extension_src}/legacy-tail.js
    ${extension_src}/module-head.js ${extension_src}/module-tail.js)
set(VELLIMARK_GNOME_EXTENSION_DIR
    ${extension_out}/${VELLIMARK_GNOME_EXTENSION_FORMAT}/${VELLIMARK_GNOME_EXTENSION_UUID})

install(DIRECTORY ${VELLIMARK_GNOME_EXTENSION_DIR}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions)
