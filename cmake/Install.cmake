# The install of the program and its Debian package.
#
# The program keeps the files it looks for beside itself (hazard grid, guide) in a folder of its
# own, <prefix>/lib/vak2000; <prefix>/bin/vak links to it. The desktop entry, the icon, the file
# type of projects and the documents go where a Linux desktop looks for them.
#
#     cmake --install build --prefix /some/root
#     (cd build && LC_ALL=C.UTF-8 cpack -G DEB)
# (CPack's archiver reads an accented path's file names only under a UTF-8 locale.)
# At the end of every install, and of the package's, CMake writes the list of what it put in place
# into the build folder (install_manifest.txt) as whoever installs: root's install from a user's
# build (the README's line for everyone) would leave it root's, and the user's own install and
# package then fail to write it. Before anything is installed the list is made anew as a file of
# the build folder's owner, which CMake then writes in place; a file of another user's left there
# by an earlier install is removed (the folder is the user's). CMake's install has no option to
# write no list, or to write it elsewhere.
install(CODE "set(vak_build [==[${CMAKE_BINARY_DIR}]==])")
install(CODE [[
  if(CMAKE_INSTALL_COMPONENT)
    set(vak_manifest "${vak_build}/install_manifest_${CMAKE_INSTALL_COMPONENT}.txt")
  else()
    set(vak_manifest "${vak_build}/install_manifest.txt")
  endif()
  file(REMOVE "${vak_manifest}")
  file(TOUCH "${vak_manifest}")
  execute_process(COMMAND chown "--reference=${vak_build}" "${vak_manifest}"
                  OUTPUT_QUIET ERROR_QUIET)
]])

set(VAK_INSTALL_FOLDER lib/vak2000)
# An installed program keeps its settings in the user's configuration folder (platform/Papp).
target_compile_definitions(vak_windows PRIVATE VAK_INSTALL_FOLDER="${VAK_INSTALL_FOLDER}")

install(TARGETS vak RUNTIME DESTINATION ${VAK_INSTALL_FOLDER})
install(FILES ${VAK_HAZARD_GRID} DESTINATION ${VAK_INSTALL_FOLDER})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/doc/guida DESTINATION ${VAK_INSTALL_FOLDER})

# A relative link, so the same tree works under any prefix and in the package.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK ../${VAK_INSTALL_FOLDER}/vak ${CMAKE_BINARY_DIR}/install/vak SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/vak DESTINATION bin)

install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/vak2000.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/vak2000.xml DESTINATION share/mime/packages)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/vak2000.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/vak2000)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/README.md DESTINATION share/doc/vak2000
        RENAME ICONS.md)
install(FILES ${CMAKE_SOURCE_DIR}/examples/casa-tre-piani.vak DESTINATION share/doc/vak2000/examples)
# What Debian's policy asks of every package's documents: the copyright file as it is, the
# changelog and the manual page compressed with gzip -9n (no name or time in it, so the package
# builds the same).
install(FILES ${CMAKE_SOURCE_DIR}/resources/debian/copyright DESTINATION share/doc/vak2000)
function(vak_install_gzipped target input destination)
  get_filename_component(name ${input} NAME)
  set(output ${CMAKE_BINARY_DIR}/install/${name}.gz)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output}
            -P ${CMAKE_SOURCE_DIR}/cmake/Gzip.cmake
    DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/Gzip.cmake
    COMMENT "Compressing ${name}" VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${destination})
endfunction()
vak_install_gzipped(changelog ${CMAKE_SOURCE_DIR}/resources/debian/changelog share/doc/vak2000)
vak_install_gzipped(manpage ${CMAKE_SOURCE_DIR}/doc/vak.1 share/man/man1)
# Built with the program, whatever builds it (`make run` builds it alone): the install copies
# them, and the README installs the program so after `make run`.
add_dependencies(vak changelog manpage)

set(CPACK_PACKAGE_NAME vak2000)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Gruppo di sviluppo Vak 2000")
set(CPACK_PACKAGE_CONTACT "Gruppo di sviluppo Vak 2000 <sviluppo@vak2000.it>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# Debian's control file: a synopsis and lines of the description under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Analisi statica e sismica di edifici in muratura")
# One text: two strings given to set() would be joined by a ';'.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Vak 2000 descrive un edificio in muratura a più piani, ne esegue le\n"
    "verifiche statiche, l'analisi modale e l'analisi pushover secondo le norme\n"
    "italiane (NTC 2008, D.M. 1996, D.M. 1987) e stampa la relazione di calcolo\n"
    "e le tavole.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the library scan cannot see them: the Italian texts of Qt's own dialogs
# and fonts as wide as those the report lays its pages out for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation2")
include(CPack)
