#!/usr/bin/env bash
# The platform boundary: code in TOOL_SRC/, game/ and anim/ reaches files,
# output, time and the screen only through dos:: and pc::. Fails on direct
# calls of fopen, printf, time, sleep and usleep (unqualified, std:: or ::),
# on std::chrono, this_thread, host clocks, and on any SDL name.
set -u

SRC_DIR=${SRC_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}

# Prints file:line: text for every forbidden use in the files given; line
# comments and one-line block comments are ignored.
scan() {
    local file
    for file in "$@"; do
        sed -e 's://.*$::' -e 's:/\*.*\*/::g' "$file" |
            grep -nP '(?<![\w:.>])(?:std::|::)?(?:fopen|printf|time|sleep|usleep|nanosleep)\s*\(|std::chrono|\bthis_thread\b|\b(?:clock_gettime|gettimeofday)\s*\(|\bSDL_\w*|#\s*include\s*[<"]SDL' |
            sed "s|^|$file:|"
    done
}

# The guard itself must see what it is meant to see.
selftest=$(mktemp -d)
trap 'rm -rf "$selftest"' EXIT
cat >"$selftest/bad.cpp" <<'EOF'
FILE* f = fopen("x", "rb");
std::printf("%d", 1);
long t = ::time(nullptr);
auto n = std::chrono::steady_clock::now();
usleep(10);
SDL_Delay(5);
EOF
cat >"$selftest/good.cpp" <<'EOF'
FILE* f = dos::fopen("x", "rb");
dos::printf("%d", 1);
std::snprintf(buf, 8, "%d", 1);
fprintf(f, "%d", 2);
long t = ClockTime(3) + obj.time(4) + p->sleep(5);
// printf("commented out") and fopen( in a comment
EOF
if [ "$(scan "$selftest/bad.cpp" | wc -l)" -ne 6 ]; then
    echo "boundary: the guard misses forbidden calls:" >&2
    scan "$selftest/bad.cpp" >&2
    exit 1
fi
if [ -n "$(scan "$selftest/good.cpp")" ]; then
    echo "boundary: the guard flags allowed calls:" >&2
    scan "$selftest/good.cpp" >&2
    exit 1
fi

mapfile -t files < <(find "$SRC_DIR/TOOL_SRC" "$SRC_DIR/game" "$SRC_DIR/anim" \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) 2>/dev/null | sort)
if [ "${#files[@]}" -eq 0 ]; then
    echo "boundary: no sources found under $SRC_DIR" >&2
    exit 1
fi
found=$(scan "${files[@]}")
if [ -n "$found" ]; then
    echo "boundary: use dos:: and pc:: instead of these direct calls:" >&2
    echo "$found" >&2
    exit 1
fi
echo "boundary: ${#files[@]} files keep to the platform layer"
