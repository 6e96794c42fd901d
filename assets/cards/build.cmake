# The crossword library: every assets/cards/NAME.txt becomes data/cdf/NAME.cdf.
file(GLOB CARD_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.txt)
foreach(src ${CARD_SOURCES})
  get_filename_component(card ${src} NAME_WE)
  set(out ${GAMEDATA_DIR}/data/cdf/${card}.cdf)
  add_custom_command(OUTPUT ${out}
    COMMAND tessella-tool cdf build ${src} ${out}
    DEPENDS tessella-tool ${src}
    COMMENT "Card ${card}"
    VERBATIM)
  list(APPEND GAMEDATA_OUTPUTS ${out})
endforeach()

# A card whose source is gone leaves the built library too, so that a build
# tree never offers a card the sources no longer have. The glob above reruns
# this at every change of the set of sources.
set(CARD_NAMES "")
foreach(src ${CARD_SOURCES})
  get_filename_component(card ${src} NAME_WE)
  list(APPEND CARD_NAMES ${card})
endforeach()
file(GLOB BUILT_CARDS ${GAMEDATA_DIR}/data/cdf/*.cdf)
foreach(built ${BUILT_CARDS})
  get_filename_component(card ${built} NAME_WE)
  if(NOT card IN_LIST CARD_NAMES)
    file(REMOVE ${built})
  endif()
endforeach()
