# What `cmake --install` lays out, from any prefix, and the Debian package made
# from it by `cpack -G DEB`:
#   <prefix>/lib/convcalvorinde/bin/ConvCalvorinde   the program
#   <prefix>/lib/convcalvorinde/DB/*.fdb             structure database and sample origin
#   <prefix>/lib/convcalvorinde/bin/LerBanco         the support tool that reads a database file's pages
#   <prefix>/bin/ConvCalvorinde                      a link to the program, for PATH
#   <prefix>/bin/LerBanco                            a link to the support tool
#   <prefix>/share/applications/convcalvorinde.desktop
#   <prefix>/share/icons/hicolor/{scalable,<n>x<n>}/apps/convcalvorinde.{svg,png}
# The program finds the structure database at its own folder + "../DB/", the
# same rule as in the build tree (build/bin, build/DB); the link is resolved
# first, since the program reads its folder from /proc/self/exe.
# Everything is readable by every user; nothing installed is ever written to:
# a conversion copies the structure database first.

set(CONV_APP_DIR lib/convcalvorinde)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(conv_readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

install(TARGETS ConvCalvorinde LerBanco RUNTIME DESTINATION ${CONV_APP_DIR}/bin
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(FILES ${CONV_STRUCTURE_FDB} ${CONV_SAMPLE_FDB} DESTINATION ${CONV_APP_DIR}/DB PERMISSIONS ${conv_readable})

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-link)
foreach(program ConvCalvorinde LerBanco)
  set(conv_link ${CMAKE_BINARY_DIR}/install-link/${program})
  file(CREATE_LINK ../${CONV_APP_DIR}/bin/${program} ${conv_link} SYMBOLIC)
  install(FILES ${conv_link} DESTINATION bin)
endforeach()

install(FILES ${CONV_DESKTOP_ENTRY} DESTINATION share/applications PERMISSIONS ${conv_readable})
install(FILES ${CONV_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps PERMISSIONS ${conv_readable})
foreach(size ${CONV_ICON_SIZES})
  install(FILES ${CONV_ICON_DIR}/${size}x${size}/convcalvorinde.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps PERMISSIONS ${conv_readable})
endforeach()

# Folders made by the install follow the umask, which may be private: every
# folder between the prefix and an installed file gets read and search for all.
install(CODE [[
  set(conv_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(conv_dirs)
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    cmake_path(GET file PARENT_PATH dir)
    while(dir MATCHES "^${conv_root}/.")
      list(APPEND conv_dirs "${dir}")
      cmake_path(GET dir PARENT_PATH dir)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES conv_dirs)
  if(conv_dirs)
    execute_process(COMMAND chmod go+rx ${conv_dirs} COMMAND_ERROR_IS_FATAL ANY)
  endif()
]])

# ---- the Debian package ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME convcalvorinde)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Equipe ConvCalvorinde <suporte@calvorinde.com.br>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Conversor de dados Ravelmont para Calvorinde")
set(CPACK_PACKAGE_DESCRIPTION "Copia os dados de um banco de dados Ravelmont (Firebird) para um novo \
banco de dados Calvorinde, com o motor Firebird embutido no processo.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the program links come from dpkg-shlibdeps; the rest it loads
# at run time: the engine plugin, Qt's platform plugins and its translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, qt6-translations-l10n")
# A Wayland session without X compatibility needs Qt's Wayland platform.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
