# What a Windows user gets, made on Linux by CPack in the Windows build folder (cpack, which
# scripts/build-windows.sh runs): zamena-VERSION-win64.exe, a 64-bit installer made with NSIS,
# and zamena-VERSION-win64.zip, which holds zamena.exe alone, as the program needs nothing beside
# it. Both carry the program stripped of its debug sections; the build's own zamena.exe keeps
# them.
#
# The installer puts zamena.exe in Program Files\zamena, the shortcut zamena in the Start menu,
# and an entry in "Apps & features" (HKLM ...\Uninstall\zamena) whose uninstaller takes all of
# it away again; what it does is its script's (windows-installer/NSIS.template.in). It installs
# for all users and so asks for administrator rights. Only the Windows build includes this file.

install(TARGETS zamena RUNTIME DESTINATION .)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME zamena)
set(CPACK_PACKAGE_VENDOR "zamena developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rewrite a text file line by line into a new file beside it")
set(CPACK_PACKAGE_FILE_NAME "zamena-${PROJECT_VERSION}-win64")
set(CPACK_STRIP_FILES ON)
# The values below reach the installer's script as they are written here.
set(CPACK_VERBATIM_VARIABLES ON)
# The archive unpacks to zamena.exe itself, not to a folder holding it.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

# The installer is the project's own NSIS script (windows-installer/NSIS.template.in), which
# CPack fills in with the values below: it takes no others of CPack's NSIS settings.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows-installer)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/app/mainicon.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/app/mainicon.ico)
set(CPACK_NSIS_COMPRESSOR lzma)
# The setup file's version block, as the program's (app/zamena.rc.in).
set(CPACK_NSIS_FILE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
set(CPACK_NSIS_COPYRIGHT "© Разработчики zamena (The zamena developers), 2026. Лицензия MIT.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

include(CPack)
