# Where things go when the game is installed, and the same layout inside the build tree so that the
# executable finds its data by one rule in both: <bin>/<DUSK_DATA_FROM_BIN> holds scenes/ and data/.
include(GNUInstallDirs)

set(DUSK_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/duskhouse)
file(RELATIVE_PATH DUSK_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/duskhouse)

# The build tree links to the source folders, so edits to scenes and data show without a rebuild.
cmake_path(ABSOLUTE_PATH DUSK_DATA_FROM_BIN BASE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  NORMALIZE OUTPUT_VARIABLE DUSK_BUILD_DATADIR)
file(MAKE_DIRECTORY ${DUSK_BUILD_DATADIR})
foreach(dir scenes data)
  if(NOT EXISTS ${DUSK_BUILD_DATADIR}/${dir})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${DUSK_BUILD_DATADIR}/${dir} SYMBOLIC)
  endif()
endforeach()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes ${CMAKE_SOURCE_DIR}/data DESTINATION ${DUSK_INSTALL_DATADIR})
