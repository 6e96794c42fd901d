# The game's pictures, archives, fonts and hot-spot tables, built by artgen
# from the sources in this folder: one command per group, each with the files
# it writes. Review PNGs and the contact sheet go to <build>/data-review.
set(ART_SRC ${CMAKE_CURRENT_LIST_DIR})
set(ART_REVIEW ${CMAKE_BINARY_DIR}/data-review)
set(ART_SOURCES ${ART_SRC}/palettes.txt ${ART_SRC}/texts.txt ${ART_SRC}/fonts.txt)

set(ART_FONTS ${GAMEDATA_DIR}/misc/font1.fnt ${GAMEDATA_DIR}/misc/font2.fnt ${GAMEDATA_DIR}/misc/font3.fnt)

add_custom_command(OUTPUT ${ART_FONTS}
  COMMAND artgen fonts --data ${GAMEDATA_DIR} --assets ${ART_SRC} --review ${ART_REVIEW}
  DEPENDS artgen ${ART_SOURCES}
  COMMENT "Rendering the fonts")

list(APPEND GAMEDATA_OUTPUTS ${ART_FONTS})
