# What the e2e helper libraries share: failing with a message, the work
# folder (with a game-data copy and a user's folder when asked), input
# scripts, screenshots kept for review, picture checks through png.py and the
# input that chooses the first player. Sourced by shell.bash, screens.bash and
# play.bash; expects OUT_DIR (and DATA_DIR for a data copy).
: "${OUT_DIR:?}"

e2e_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

# e2e_work NAME [OPTION...]: a fresh work folder $work, $OUT_DIR/e2e-NAME-PID,
# removed at exit. Options:
#   keep=VAR      leave it in place when the environment variable VAR is set;
#   data[=P,...]  $data, a copy of the game data with its card library
#                 emptied (and the paths P within it removed);
#   user[=SUB]    $user, an empty user's folder (holding the folder SUB).
e2e_work() {
    work="$OUT_DIR/e2e-$1-$$"
    shift
    rm -rf "$work"
    mkdir -p "$work"
    local opt keep="" drop p
    for opt; do
        case $opt in
            keep=*) keep=${opt#keep=} ;;
            data | data=*)
                data="$work/data"
                cp -r "$DATA_DIR" "$data"
                rm -rf "$data/data/cdf"
                if [ "$opt" != data ]; then
                    IFS=, read -ra drop <<< "${opt#data=}"
                    for p in "${drop[@]}"; do rm -rf "${data:?}/$p"; done
                fi
                mkdir -p "$data/data/cdf"
                ;;
            user | user=*)
                user="$work/user"
                if [ "$opt" = user ]; then mkdir -p "$user"; else mkdir -p "$user/${opt#user=}"; fi
                ;;
            *) fail "e2e_work: unknown option $opt" ;;
        esac
    done
    [ -n "$keep" ] && [ -n "${!keep:-}" ] || trap 'rm -rf "$work"' EXIT
}

# script NAME: the input script of run NAME, from stdin.
script() { cat > "$work/$1.txt"; }

# same_picture A.png B.png: the same pixels; equal files need no decoding.
same_picture() { cmp -s "$1" "$2" || png_check equal "$1" "$2"; }

# keep RUN SHOT AS: keeps a screenshot for review as $OUT_DIR/screens/AS.png
# and compares it, pixel for pixel, with its golden picture
# $SRC_DIR/tests/golden/AS.png. When they differ the work folder is kept and
# the actual picture is written there as golden/AS.png, and both paths are
# named in the failure. After a deliberate change to a screen, run the tests
# with TESSELLA_UPDATE_GOLDEN=1 to rewrite the golden pictures, and look at the
# diff before committing it.
keep() {
    local shot="$work/$1/$2.png" golden="${SRC_DIR:?}/tests/golden/$3.png"
    [ -f "$shot" ] || fail "no screenshot $1/$2.png"
    mkdir -p "$OUT_DIR/screens"
    cp "$shot" "$OUT_DIR/screens/$3.png"
    if [ -n "${TESSELLA_UPDATE_GOLDEN:-}" ]; then
        mkdir -p "$(dirname "$golden")"
        same_picture "$shot" "$golden" 2> /dev/null || cp "$shot" "$golden"
        return 0
    fi
    [ -f "$golden" ] || fail "no golden picture $golden (TESSELLA_UPDATE_GOLDEN=1 writes it)"
    if ! same_picture "$shot" "$golden"; then
        mkdir -p "$work/golden"
        cp "$shot" "$work/golden/$3.png"
        trap - EXIT
        fail "screen $3 differs from its golden picture: expected $golden, actual $work/golden/$3.png"
    fi
}

# user_file PATH: the file of the user's folder whose path matches PATH
# ignoring case (DOS names), or nothing.
user_file() { find "$user" -ipath "$user/$1" | sed -n 1p; }

# png_check same|differ A.png AX AY B.png BX BY W H, or plain|varied A.png X
# Y W H: the rectangle check of png.py; fails (status 1 or 2) when it does
# not hold.
png_check() { python3 "$e2e_lib/png.py" "$@"; }

# Input from the title to the main menu with the first player of the list
# chosen.
choose_first_player='key Enter
wait 300
key Enter
wait 1500
key 1
key Down
key Down
key Enter
wait 1500'
