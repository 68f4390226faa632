#!/bin/bash
# Rebuilds the generated maps of the campaign from their figures, in catalogue order:
#   tools/levels/make_campaign.sh BUILD_DIR [PREVIEW_DIR]
# Each map file and catalogue entry is rewritten in assets/; the hand-made maps are left as they are.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool="$1/dotduel-levels"
previews="${2:-}"
[ -n "$previews" ] && mkdir -p "$previews"
while read -r id figure seed band; do
    case "$id" in '#'* | '') continue ;; esac
    preview=()
    [ -n "$previews" ] && preview=(--preview "$previews/$id-$figure.png")
    "$tool" generate "$here/figures/$figure.figure" --id "$id" --seed "$seed" --band "$band" \
        --assets "$here/../../assets" "${preview[@]}"
done < "$here/figures/campaign.txt"
