#!/usr/bin/env bash
# Fails when a library includes or links a library above or beside it (see check-layers.py).
exec python3 "$(dirname "$0")/check-layers.py" "${1:-$(dirname "$0")/..}"
