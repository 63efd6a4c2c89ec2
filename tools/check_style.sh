#!/usr/bin/env bash
# The style checks: clang-format (.clang-format) over the C++ files of src/
# tests/ fuzz/ bench/ tools/ without changing them, and the naming check
# (tools/check_naming.py). Exits 1 when either finds something.
#   tools/check_style.sh          check
#   tools/check_style.sh --fix    reformat the files in place (the names are
#                                 tools/apply_naming.py's to change)
set -uo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
mapfile -d '' files < <(git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'fuzz/*.cpp' 'fuzz/*.h' \
  'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h')
if [ "${1:-}" = "--fix" ]; then
  exec "$clang_format" -i "${files[@]}"
fi
status=0
"$clang_format" --dry-run --Werror "${files[@]}" || status=1
python3 tools/check_naming.py . || status=1
exit $status
