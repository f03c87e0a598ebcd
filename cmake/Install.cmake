# What `cmake --install` lays out, from any prefix, and the Debian package made
# from it by `cpack -G DEB`:
#   <prefix>/lib/convcalvorinde/bin/<program>        the programs: ConvCalvorinde, and the support tool LerBanco
#   <prefix>/lib/convcalvorinde/DB/*.fdb             structure database and sample origin
#   <prefix>/bin/<program>                           a link to each program, for PATH
#   <prefix>/share/man/man1/<program>.1.gz           each program's manual page (Portuguese)
#   <prefix>/share/applications/convcalvorinde.desktop
#   <prefix>/share/icons/hicolor/{scalable,<n>x<n>}/apps/convcalvorinde.{svg,png}
#   <prefix>/share/doc/convcalvorinde/{copyright,changelog.gz}
#   <prefix>/share/lintian/overrides/convcalvorinde
# The program finds the structure database at its own folder + "../DB/", the
# same rule as in the build tree (build/bin, build/DB); the link is resolved
# first, since the program reads its folder from /proc/self/exe.
# Everything is readable by every user; nothing installed is ever written to:
# a conversion copies the structure database first.

set(CONV_APP_DIR lib/convcalvorinde)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(conv_readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Each program goes in with its link on PATH and its manual page.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-link)
foreach(program ConvCalvorinde LerBanco)
  install(TARGETS ${program} RUNTIME DESTINATION ${CONV_APP_DIR}/bin
          PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # A stripped install (the package's) drops the compiler's notes too, as Debian's own packages do.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CONV_APP_DIR}/bin/${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
  set(conv_link ${CMAKE_BINARY_DIR}/install-link/${program})
  file(CREATE_LINK ../${CONV_APP_DIR}/bin/${program} ${conv_link} SYMBOLIC)
  install(FILES ${conv_link} DESTINATION bin)
  install(FILES ${CONV_MAN_DIR}/${program}.1.gz DESTINATION share/man/man1 PERMISSIONS ${conv_readable})
endforeach()
install(FILES ${CONV_STRUCTURE_FDB} ${CONV_SAMPLE_FDB} DESTINATION ${CONV_APP_DIR}/DB PERMISSIONS ${conv_readable})
install(FILES ${CONV_PACKAGING_DIR}/copyright ${CONV_CHANGELOG_GZ}
        DESTINATION share/doc/convcalvorinde PERMISSIONS ${conv_readable})
install(FILES ${CONV_PACKAGING_DIR}/lintian-overrides DESTINATION share/lintian/overrides
        RENAME convcalvorinde PERMISSIONS ${conv_readable})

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
# Debian shows the description as it is written: lines of at most 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Copia os dados de um banco de dados Ravelmont (Firebird) para um novo banco"
  "de dados Calvorinde 1.3.5, com o motor Firebird embutido no processo: nenhum"
  "servidor roda. Adapta as colunas que mudaram entre os dois produtos, registra"
  "as linhas que o novo banco de dados recusa num script para corrigi-las, e"
  "converte com a janela (em português) ou sem tela, por exemplo num cron."
  "Traz o banco de dados de estrutura, uma origem de exemplo e as páginas de"
  "manual.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The package carries stripped programs and no debug-symbols package.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE OFF)
# The libraries the program links come from dpkg-shlibdeps; the rest it loads
# at run time: the engine plugin, Qt's platform plugins and its translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, qt6-translations-l10n")
# A Wayland session without X compatibility needs Qt's Wayland platform.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
