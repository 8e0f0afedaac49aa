#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up what building and playing need, builds the game alone and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh --game build
exec build/bin/hakoron
