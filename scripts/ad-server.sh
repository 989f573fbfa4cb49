#!/usr/bin/env bash
# Serves the sample advertisements of data/ad-server (indexes, pages, pictures
# and replacement lists) on 127.0.0.1, so that a Numelio built against this
# address shows the online rotation. Usage: scripts/ad-server.sh [port]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8765}
base="http://127.0.0.1:$port/"

# The sample files name the server as @BASE@: serve a copy with the address in.
site=$(mktemp -d)
trap 'rm -rf "$site"' EXIT
cp -a "$here/data/ad-server/." "$site/"
find "$site" -type f \( -name '*.htm' -o -name '*.html' -o -name '*.txt' \) -exec sed -i "s#@BASE@#$base#g" {} +

echo "Serving the sample advertisements on $base (Ctrl+C ends)."
echo "Build Numelio with -DNUMELIO_AD_SERVER=$base to see them."
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
