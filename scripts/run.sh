#!/usr/bin/env bash
# Installs what is missing, builds the program and its plug-ins (no tests or
# benchmarks), and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
KORVA_PROGRAM_ONLY=1 bash scripts/setup.sh
build_dir=${BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<'MSG'
==> No display found, so the window has nowhere to appear.
    Run it under a virtual X server:   xvfb-run -a bash scripts/run.sh
    or without any window system:      QT_QPA_PLATFORM=offscreen bash scripts/run.sh
MSG
    exit 1
fi
echo "==> Starting $build_dir/bin/korvadesk.fntgenerator"
exec "$build_dir/bin/korvadesk.fntgenerator" "$@"
