# The game's pictures, archives, fonts and hot-spot tables, built by artgen
# from the sources in this folder: one command per group, each with the files
# it writes. Review PNGs go to <build>/data-review/<group>/, and the contact
# sheet of all of them to <build>/data-review/contact-sheet.png.
set(ART_SRC ${CMAKE_CURRENT_LIST_DIR})
set(ART_REVIEW ${CMAKE_BINARY_DIR}/data-review)
set(ART_SOURCES ${ART_SRC}/palettes.txt ${ART_SRC}/texts.txt ${ART_SRC}/fonts.txt)
set(ART_DATA_OUTPUTS)

function(art_group group)
  set(outputs)
  foreach(f ${ARGN})
    list(APPEND outputs ${GAMEDATA_DIR}/${f})
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND artgen ${group} --data ${GAMEDATA_DIR} --assets ${ART_SRC} --review ${ART_REVIEW}
    DEPENDS artgen ${ART_SOURCES}
    COMMENT "Building the game data: ${group}")
  set(ART_DATA_OUTPUTS ${ART_DATA_OUTPUTS} ${outputs} PARENT_SCOPE)
endfunction()

art_group(fonts misc/font1.fnt misc/font2.fnt misc/font3.fnt)
art_group(shell share.pcx gfx/mainlogo.pcx gfx/premikey.pcx gfx/mainmenu.pcx
  gfx/menu.mff gfx/lego.mff gfx/exit.mff)
art_group(play gfx/image.mff gfx/gadgets.mff gfx/split.pcx gfx/oriz.pcx gfx/vert.pcx
  gfx/msg.mff gfx/sfondi.mff)
art_group(choosers gfx/player.pcx gfx/player.mff gfx/player.hot
  gfx/option.pcx gfx/option.mff gfx/option.hot
  gfx/scheda.pcx gfx/scheda.mff gfx/scheda.hot gfx/quorvels.pcx)

add_custom_command(OUTPUT ${ART_REVIEW}/contact-sheet.png
  COMMAND artgen sheet --review ${ART_REVIEW} --out ${ART_REVIEW}/contact-sheet.png
  DEPENDS artgen ${ART_DATA_OUTPUTS}
  COMMENT "Contact sheet of the game's pictures")

# The players' folder is part of the game folder from the start.
file(MAKE_DIRECTORY ${GAMEDATA_DIR}/player)

list(APPEND GAMEDATA_OUTPUTS ${ART_DATA_OUTPUTS} ${ART_REVIEW}/contact-sheet.png)
