#!/usr/bin/env bash
# Fails, naming each file and line, when code in src/ or tools/ reaches files past the file
# layer: a file stream, fopen, a std::filesystem operation or probe, or a POSIX file call
# outside src/platform/fs and the few files tools/file-layer-exceptions.txt names. The types
# and pure operations of paths (std::filesystem::path, lexically_normal, filename...) are fine.
#
# usage: tools/check-file-layer.sh [root]   (root: the source tree, this script's by default)
set -uo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root" || exit 2
exceptions=tools/file-layer-exceptions.txt
[ -f "$exceptions" ] || { echo "check-file-layer: no $exceptions"; exit 2; }

# What calls are raw, one extended regular expression a kind.
fs_ops='exists|is_regular_file|is_directory|is_symlink|is_fifo|is_other|is_empty|file_size'
fs_ops+='|status|symlink_status|remove|remove_all|rename|create_directory|create_directories'
fs_ops+='|create_symlink|create_directory_symlink|create_hard_link|copy|copy_file|equivalent'
fs_ops+='|absolute|canonical|weakly_canonical|directory_iterator|recursive_directory_iterator'
fs_ops+='|last_write_time|permissions|resize_file|read_symlink|temp_directory_path|current_path'
fs_ops+='|space|relative|proximate|hard_link_count|directory_entry'
posix_ops='open|openat|creat|stat|lstat|rename|renameat|unlink|unlinkat|mkdir|rmdir|opendir'
posix_ops+='|access|truncate|symlink|chmod|remove'
patterns=(
  "std::(basic_)?(i|o)?fstream([^[:alnum:]_]|$)"
  "(^|[^[:alnum:]_])(std::)?(fopen|freopen|tmpfile)[[:space:]]*\("
  "(std::filesystem|stdfs|fs)::($fs_ops)([^[:alnum:]_]|$)"
  "using namespace std::filesystem"
  "(^|[^[:alnum:]_.>:])(::)?($posix_ops)[[:space:]]*\("
  # cstdio's rename, and its remove of one path (the algorithm std::remove takes a range).
  "std::rename[[:space:]]*\("
  "std::remove[[:space:]]*\(([^,()]|\([^()]*\))*\)"
)
grep_args=()
for pattern in "${patterns[@]}"; do grep_args+=(-e "$pattern"); done

allowed() {
  local file=$1 entry
  [[ $file == src/platform/fs/* ]] && return 0
  for entry in "${exempt[@]}"; do
    if [[ $entry == */ ]]; then [[ $file == "$entry"* ]] && return 0
    else [[ $file == "$entry" ]] && return 0; fi
  done
  return 1
}

exempt=()
while read -r entry _; do
  [[ -z $entry || $entry == \#* ]] || exempt+=("$entry")
done <"$exceptions"
checked=()
while IFS= read -r file; do
  allowed "$file" || checked+=("$file")
done < <(find src tools -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) | sort)

# The lines that look like a raw call, then the same test on their code alone: comments and
# string literals mention calls without making them.
hits=$(grep -nHE "${grep_args[@]}" -- "${checked[@]}" |
  sed -E 's/^([^:]*:[0-9]+:)/\1 /; s/"([^"\\]|\\.)*"/""/g; s://.*$::' |
  grep -E "${grep_args[@]}")
if [ -n "$hits" ]; then
  echo "$hits"
  echo "check-file-layer: the lines above reach files past the file layer (src/platform/fs);"
  echo "ask vt::fs instead, or name the file with its reason in $exceptions"
  exit 1
fi
echo "check-file-layer: only the file layer and its named exceptions reach files (${#checked[@]} files)"
