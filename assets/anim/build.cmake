# The intro animation that kinetor plays at the game's start: ver.fli in the
# game folder, drawn and encoded by introgen.
set(INTRO_FLI ${GAMEDATA_DIR}/ver.fli)
add_custom_command(OUTPUT ${INTRO_FLI}
  COMMAND introgen ${INTRO_FLI}
  DEPENDS introgen
  COMMENT "Drawing the intro animation"
  VERBATIM)
list(APPEND GAMEDATA_OUTPUTS ${INTRO_FLI})
