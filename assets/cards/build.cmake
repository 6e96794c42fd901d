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
