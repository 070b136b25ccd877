#!/usr/bin/env bash
# Builds the offline dictionary afresh into a temporary folder and prints its
# size on disk and build time (the builder's own summary line), with the
# number of cores it had.
set -euo pipefail
cd "$(dirname "$0")/../tools/dictionary"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "cores: $(nproc)"
/usr/bin/time -f "wall %e s, user %U s, system %S s, peak memory %M KiB" \
  node build_dictionary.mjs --out "$out/dictionary/oewn.sqlite"
du -h "$out/dictionary/oewn.sqlite"
