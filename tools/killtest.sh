#!/bin/sh
# Kills the game at every write of each player action (strace's fault injection) and checks
# each kill left all of the action's values or none: tools/killtest.sh BUILD_DIR [ACTION ...]
set -e
command -v strace >/dev/null 2>&1 || apt-get install -y strace
exec python3 "$(dirname "$0")/killtest.py" "$@"
