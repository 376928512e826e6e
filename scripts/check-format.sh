#!/usr/bin/env bash
# Fails when a tracked C, C++ or header file differs from what clang-format makes
# of it with the committed .clang-format; prints the places.  To mend them:
#   git ls-files -z -- '*.c' '*.cpp' '*.h' | xargs -0 clang-format -i
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | xargs -0 -r clang-format --dry-run --Werror
echo "check-format: $(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | wc -l) files formatted"
