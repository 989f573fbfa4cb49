#!/usr/bin/env bash
# Renders the icon's PNG sizes from its SVG (needs librsvg2-bin). The PNGs are
# kept in the tree, so building does not need this; run it after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" example.numelio.Numelio.svg -o "numelio-$size.png"
done
