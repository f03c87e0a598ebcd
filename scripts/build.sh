#!/usr/bin/env bash
# Configures (Release) and builds into build/ at the repository root.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j2
