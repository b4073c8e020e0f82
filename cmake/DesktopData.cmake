# What a desktop needs beside the binary: the menu entry, the icon, the
# software-centre data, the bus interfaces, the manual page, and the copyright and changelog that
# a Debian package carries.

set(VELLIMARK_APP_ID org.vellimark.Vellimark)
set(VELLIMARK_SCREENSHOT_URL "https://vellimark.example/screenshot.png" CACHE STRING
    "Web address of docs/screenshot.png for the software-centre data; the default is a placeholder for a distributor to replace")
set(VELLIMARK_MAINTAINER "${VELLIMARK_CONTACT_NAME} <${VELLIMARK_CONTACT_EMAIL}>")

set(data_dir ${PROJECT_SOURCE_DIR}/data)
set(out_dir ${PROJECT_BINARY_DIR}/data)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/vellimark)

# The menu entry names the installed binary by its full path. The path is
# worked out when installing, from the prefix in force then, so that
# `cmake --install --prefix` and a package built by cpack (which installs to
# its own prefix) each get a menu entry that starts their own binary.
install(CODE "
    get_filename_component(VELLIMARK_FULL_BINARY \"${CMAKE_INSTALL_BINDIR}/vellimark\"
        ABSOLUTE BASE_DIR \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${data_dir}/${VELLIMARK_APP_ID}.desktop.in\"
        \"${out_dir}/${VELLIMARK_APP_ID}.desktop\" @ONLY)")
install(FILES ${out_dir}/${VELLIMARK_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

install(FILES ${data_dir}/${VELLIMARK_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

configure_file(${data_dir}/${VELLIMARK_APP_ID}.metainfo.xml.in
    ${out_dir}/${VELLIMARK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${out_dir}/${VELLIMARK_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The description of the program's bus interfaces, where D-Bus tools and
# bindings look for it.
install(FILES ${data_dir}/${VELLIMARK_APP_ID}.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/interfaces)

# Manual page and changelog go compressed, without a name or time stamp in the
# gzip header, so that the same sources give the same package.
configure_file(${data_dir}/debian/changelog.in ${out_dir}/changelog @ONLY)
set(compressed)
foreach(source ${PROJECT_SOURCE_DIR}/docs/vellimark.1 ${out_dir}/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${out_dir}/${name}.gz
        COMMAND gzip -9 -n -c ${source} > ${out_dir}/${name}.gz
        DEPENDS ${source}
        COMMENT "Compressing ${name}")
    list(APPEND compressed ${out_dir}/${name}.gz)
endforeach()
add_custom_target(vellimark_compressed_docs ALL DEPENDS ${compressed})

install(FILES ${out_dir}/vellimark.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${data_dir}/debian/copyright ${out_dir}/changelog.gz DESTINATION ${doc_dir})
