# The 8 x 8 code page 437 glyphs come from Debian's console font at build
# time; no font data is kept in the repository.
set(HALVORAN_PSF_GZ /usr/share/consolefonts/Uni2-VGA8.psf.gz CACHE FILEPATH "8x8 PSF console font")
add_executable(fontgen ${CMAKE_SOURCE_DIR}/tools/fontgen/fontgen.cpp)
target_link_libraries(fontgen PRIVATE ZLIB::ZLIB)
set(HALVORAN_FONT_CPP ${CMAKE_BINARY_DIR}/generated/cp437_font.cpp)
add_custom_command(
  OUTPUT ${HALVORAN_FONT_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND fontgen ${HALVORAN_PSF_GZ} ${HALVORAN_FONT_CPP}
  DEPENDS fontgen ${HALVORAN_PSF_GZ}
  COMMENT "Generating the code page 437 font table")
