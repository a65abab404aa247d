#!/usr/bin/env bash
# Builds the game's 3D models into assets/models/ (or the folder given) with Blender in the
# background: every model, or the ones named after the folder. Blender is a content tool only:
# the game never needs it, so it is installed here, not by scripts/deps.sh.
#   tools/models/build.sh [OUT_DIR [name ...]]
# With no arguments it also writes the ground textures into assets/textures/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-$root/assets/models}"
shift || true

if ! command -v blender >/dev/null 2>&1; then
  cmd=(apt-get install -y --no-install-recommends blender)
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update && DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
  else
    echo "blender is missing; as root run:" >&2
    echo "  apt-get update && ${cmd[*]}" >&2
    exit 1
  fi
fi

mkdir -p "$out"
blender -b --factory-startup -noaudio -P "$here/build.py" -- "$out" "$@" >"${TMPDIR:-/tmp}/models_build.log" 2>&1 || {
  tail -40 "${TMPDIR:-/tmp}/models_build.log" >&2
  exit 1
}
grep '^built ' "${TMPDIR:-/tmp}/models_build.log"

# A full build into the game's folder also writes the tileable ground textures (ground_*.png).
if [ $# -eq 0 ] && [ "$out" = "$root/assets/models" ]; then
  blender -b --factory-startup -noaudio -P "$here/build.py" -- "$root/assets/textures" ground_textures \
    >"${TMPDIR:-/tmp}/models_textures.log" 2>&1 || { tail -40 "${TMPDIR:-/tmp}/models_textures.log" >&2; exit 1; }
  grep '^built ' "${TMPDIR:-/tmp}/models_textures.log"
fi
