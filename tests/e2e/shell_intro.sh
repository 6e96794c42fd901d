#!/usr/bin/env bash
# The intro: "kinetor.exe ver.fli 100" runs as the kinetor beside the game,
# unless the first argument is "fast" (compared exactly); its failure or
# absence never stops the game. "debug" left without a choice of mode falls
# back on the automatic search.
set -euo pipefail
source "$(dirname "$0")/lib/shell.bash"
shell_work shell-intro

# A copy of the game beside a kinetor that notes its arguments and fails.
mkdir -p "$work/bin"
cp "$TESSELLA_BIN" "$work/bin/tessella"
cat > "$work/bin/kinetor" <<'K'
#!/usr/bin/env bash
echo "$*" >> "$INTRO_LOG"
exit 3
K
chmod +x "$work/bin/kinetor"
GAME_BIN=$work/bin/tessella
export INTRO_LOG=$work/intro.log

script menu <<'S'
key Enter
shot menu
key Esc
key s
S

# intro ARGS...: runs to the menu and out; $ran is 1 when kinetor was started.
intro() {
    rm -f "$INTRO_LOG"
    run_game menu "$DATA_DIR" "$@"
    [ "$status" = 0 ] || fail "[$*]: status $status: $(cat "$work/menu.err")"
    shot_exists menu menu || fail "[$*]: the menu was not reached"
    ran=0
    if [ -f "$INTRO_LOG" ]; then
        ran=1
        case "$(cat "$INTRO_LOG")" in
        *" ver.fli 100") ;;
        *) fail "[$*]: kinetor got: $(cat "$INTRO_LOG")" ;;
        esac
    fi
}

intro
[ "$ran" = 1 ] || fail "no argument: the intro did not run"
intro fast
[ "$ran" = 0 ] || fail "fast: the intro ran"
intro fast more
[ "$ran" = 0 ] || fail "fast more: the intro ran"
intro FAST
[ "$ran" = 1 ] || fail "FAST: the intro did not run"
intro other
[ "$ran" = 1 ] || fail "other: the intro did not run"

script debug <<'S'
key Esc
key Enter
shot menu
key Esc
key s
S
rm -f "$INTRO_LOG"
run_game debug "$DATA_DIR" debug
[ "$status" = 0 ] || fail "debug: status $status"
[ -f "$INTRO_LOG" ] || fail "debug: the intro did not run"
grep -q "Selected mode" "$work/debug.out" || fail "debug: no mode listing"
shot_exists debug menu || fail "debug: the menu was not reached"

rm "$work/bin/kinetor"
intro
[ "$ran" = 0 ] || fail "no kinetor: it ran"
echo "shell_intro: ok"
