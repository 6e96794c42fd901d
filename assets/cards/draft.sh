#!/bin/bash
# Drafts the library's cards of one level with cdf generate, each avoiding
# answers in 15 cards and pairs used three times by the cards here; a card that
# exists is kept. The drafts are then read and mended by hand.
#   assets/cards/draft.sh TOOL LEVEL FIRST SIZE:COUNT...
# e.g. draft.sh build/tools/tessella-tool 1 15 9x9:8 13x9:8
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
words="$here/../words"
tool="$1" level="$2" n="$3"
shift 3
case "$level" in
  1) prefix=facile descr="Facile - Schema %s per cominciare" helps=5 ;;
  2) prefix=medio descr="Media - Schema %s di media difficoltà" helps=3 ;;
  3) prefix=diffic descr="Difficile - Schema %s per esperti" helps=1 ;;
esac
for spec in "$@"; do
  size="${spec%%:*}" count="${spec##*:}"
  for ((k = 0; k < count; ++k, ++n)); do
    name="$prefix$n"
    [ -e "$here/$name.txt" ] && continue
    for ((seed = level * 1000 + n * 10; seed < level * 1000 + n * 10 + 10; ++seed)); do
      # shellcheck disable=SC2059
      if "$tool" cdf generate --words "$words" --seed "$seed" --size "$size" --level "$level" --helps "$helps" \
          --name "$name" --descr "$(printf "$descr" "$size")" --avoid "$here" --max-uses 15 --attempts 150 --out "$here/$name.tmp"; then
        sed -i "1s/.*/; $name: $size, $(printf "$descr" "$size" | cut -d' ' -f1) (bozza di cdf generate, seed $seed)/" "$here/$name.tmp"
        mv "$here/$name.tmp" "$here/$name.txt"
        echo "$name $size seed $seed"
        break
      fi
    done
    [ -e "$here/$name.txt" ] || echo "$name $size: no fill" >&2
  done
done
