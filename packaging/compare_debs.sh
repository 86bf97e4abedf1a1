#!/usr/bin/env bash
# Compares the package that dpkg-buildpackage made from debian/ with the one
# CPack made for the same architecture: the same files and directories with
# the same owners and modes, every file but the program byte for byte the
# same (the program is built with Debian's compiler flags), and the same
# control fields, but for those only Debian's build adds.
#
#   packaging/compare_debs.sh DEBIAN_DEB CPACK_DEB
set -euo pipefail
usage="usage: compare_debs.sh DEBIAN_DEB CPACK_DEB"
debian=$(realpath "${1:?$usage}")
cpack=$(realpath "${2:?$usage}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Type and mode, owner, path: sizes and dates left out, and the root
# directory, which only dpkg-deb lists.
listing() { dpkg-deb -c "$1" | awk '$6 != "./" { print $1, $2, $6 }' | sort -k3; }
if ! diff <(listing "$debian") <(listing "$cpack") >"$scratch/listings"; then
  fail "the packages hold other files (< from debian/, > from CPack):"$'\n'"$(cat "$scratch/listings")"
fi

dpkg-deb -x "$debian" "$scratch/debian"
dpkg-deb -x "$cpack" "$scratch/cpack"
while read -r file; do
  [[ $file == ./usr/bin/bbneat ]] && continue
  [[ -f $scratch/cpack/$file ]] || continue
  cmp -s "$scratch/debian/$file" "$scratch/cpack/$file" || fail "$file differs"
done < <(cd "$scratch/debian" && find . -type f | sort)

# Built-Using names what the program carries, which only Debian's build says.
fields=(Package Version Architecture Maintainer Section Priority Depends Description)
for field in "${fields[@]}"; do
  [[ $(dpkg-deb -f "$debian" "$field") == "$(dpkg-deb -f "$cpack" "$field")" ]] ||
    fail "$field is '$(dpkg-deb -f "$debian" "$field")' from debian/, '$(dpkg-deb -f "$cpack" "$field")' from CPack"
done

if ((failures)); then
  echo "$debian from debian/ and $cpack from CPack: $failures difference(s)" >&2
  exit 1
fi
echo "$(basename "$debian"): the one from debian/ and CPack's hold the same files and fields"
