#!/bin/bash
# The manual pages agree with --help: every option of tessella and kinetor
# is in its page and every option of a page is in --help; every subcommand
# and option of tessella-tool's --help is in its page. The pages render
# without warnings where man is installed; the desktop entry and the
# metainfo validate.
set -euo pipefail
: "${TESSELLA_BIN:?}" "${KINETOR_BIN:?}" "${TOOL_BIN:?}" "${SRC_DIR:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }
man_dir="$SRC_DIR/man"

# The text of a page source with the roff escapes of names undone.
page_text() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(en/-/g' "$1"; }
options() { grep -oE -- '--[a-z][a-z-]*' | sort -u; }

for prog in tessella kinetor; do
    bin_var=${prog^^}_BIN
    page="$man_dir/$prog.6"
    [ -f "$page" ] || fail "no manual page $page"
    help=$("${!bin_var}" --help)
    diff <(options <<< "$help") <(page_text "$page" | options) ||
        fail "the options of $prog --help and of $prog.6 differ (<: only in --help, >: only in the page)"
done

page="$man_dir/tessella-tool.1"
text=$(page_text "$page")
help=$("$TOOL_BIN" --help)
while read -r cmd sub; do
    grep -q -- "$cmd $sub" <<< "$text" || fail "tessella-tool.1 lacks \"$cmd $sub\""
done < <(sed -n 's/^  tessella-tool \([a-z][a-z]*\) \([a-z][a-z]*\).*/\1 \2/p' <<< "$help" | sort -u)
for opt in $(options <<< "$help"); do
    grep -q -- "$opt" <<< "$text" || fail "tessella-tool.1 lacks $opt"
done

if command -v man > /dev/null; then
    for page in "$man_dir"/*.[16]; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
        [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    done
fi

desktop-file-validate "$SRC_DIR/assets/desktop/tessella.desktop" || fail "tessella.desktop does not validate"
appstreamcli validate --no-net "$SRC_DIR"/assets/desktop/*.metainfo.xml > /dev/null ||
    fail "$(appstreamcli validate --no-net "$SRC_DIR"/assets/desktop/*.metainfo.xml)"
echo "manual pages agree with --help; desktop entry and metainfo validate"
