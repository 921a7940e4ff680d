# What a Windows user gets, made on Linux by CPack in the Windows build folder (cpack, which
# scripts/build-windows.sh runs): zamena-VERSION-win64.exe, a 64-bit installer made with NSIS,
# and zamena-VERSION-win64.zip, which holds zamena.exe alone, as the program needs nothing beside
# it. Both carry the program stripped of its debug sections; the build's own zamena.exe keeps
# them.
#
# The installer puts zamena.exe in Program Files\zamena, a shortcut in the Start menu's zamena
# folder, and an entry in "Apps & features" (HKLM ...\Uninstall\zamena) whose uninstaller takes
# all of it away again, the installer's own key in HKLM Software included. /S installs or
# uninstalls without a question. It installs for all users and so asks for administrator
# rights. Only the Windows build includes this file.

install(TARGETS zamena RUNTIME DESTINATION .)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME zamena)
set(CPACK_PACKAGE_VENDOR "zamena developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rewrite a text file line by line into a new file beside it")
set(CPACK_PACKAGE_FILE_NAME "zamena-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY zamena)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY zamena)
set(CPACK_STRIP_FILES ON)
# The NSIS lines below reach CPack as they are written here.
set(CPACK_VERBATIM_VARIABLES ON)
# The archive unpacks to zamena.exe itself, not to a folder holding it.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

# A 64-bit installer: it writes the program's own registry view and Program Files, not the
# 32-bit ones, and runs where only 64-bit programs can.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME zamena)
set(CPACK_NSIS_DISPLAY_NAME zamena)
set(CPACK_NSIS_INSTALLED_ICON_NAME zamena.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/app/mainicon.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/app/mainicon.ico)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR lzma)
# The Start-menu shortcut, written here rather than made from CPACK_PACKAGE_EXECUTABLES, whose
# target would hold the executables' folder, "\.\" here.
set(CPACK_NSIS_CREATE_ICONS_EXTRA "  CreateShortCut '$SMPROGRAMS\\$STARTMENU_FOLDER\\zamena.lnk' '$INSTDIR\\zamena.exe'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "  Delete '$SMPROGRAMS\\$MUI_TEMP\\zamena.lnk'")
# The uninstaller removes the installer's key (Software\VENDOR\zamena) but would leave the
# vendor's key above it, empty. It runs as a copy of itself in a folder of the user's Temp,
# which Windows deletes at the next restart, the copy first and then the folder: the folder's
# own request to be deleted comes before the copy's, and an empty folder would be left.
set(CPACK_NSIS_DEFINES "${CPACK_NSIS_DEFINES}
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX 'Software\\${CPACK_PACKAGE_VENDOR}'
  RMDir /REBOOTOK '$EXEDIR'
FunctionEnd")
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
else()
  # Rather no licence page than CMake's placeholder text.
  set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
endif()

include(CPack)
