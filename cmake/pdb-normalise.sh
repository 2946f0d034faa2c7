#!/bin/sh
# Makes a PDB that GNU ld wrote depend on the source alone, in place:
#  - its signature, a time stamp the linker takes from the clock, becomes the
#    build's time: the second 32-bit word of the PDB stream (stream 1) of the
#    MSF container, found through the superblock (block size, the block list
#    of the stream directory) and the directory (the stream sizes, then the
#    blocks of each stream). Nothing in the DLL refers to it: its debug
#    record names the PDB by GUID and age;
#  - the build folder, whose real path ld writes into the module records and
#    the linker's environment block (the working folder, the PDB's path),
#    becomes /usr/src/kelvraHelper/build, as in the DWARF debug information,
#    cut or padded with slashes to the same length, so that no stream moves.
#    Builds in folders of one length (scripts/release.sh makes such) give
#    the same PDB.
#   pdb-normalise.sh PDB SECONDS BUILD_FOLDER
set -eu
pdb=$1
seconds=$2
folder=$(realpath "$3")
word() { od -An -tu4 -j "$1" -N4 "$pdb" | tr -d ' '; }

magic=$(head -c 24 "$pdb")
[ "$magic" = "Microsoft C/C++ MSF 7.00" ] || { echo "pdb-signature.sh: $pdb is not an MSF 7.00 file" >&2; exit 1; }
block=$(word 32)
directory_bytes=$(word 44)
block_map=$(word 52)
directory=$(( $(word $((block_map * block))) * block ))
streams=$(word "$directory")
# The blocks of stream 0 come before stream 1's in the directory.
size0=$(word $((directory + 4)))
[ "$size0" -eq 4294967295 ] && size0=0
blocks0=$(( (size0 + block - 1) / block ))
entry=$(( 4 + 4 * streams + 4 * blocks0 ))
[ "$entry" -lt "$block" ] && [ "$entry" -lt "$directory_bytes" ] ||
    { echo "pdb-normalise.sh: $pdb has a directory this script does not read" >&2; exit 1; }
signature=$(( $(word $((directory + entry))) * block + 4 ))

# Little-endian, as octal escapes (the value may hold zero bytes).
bytes=""
value=$seconds
for _ in 1 2 3 4; do
    bytes="$bytes\\$(printf %03o $((value % 256)))"
    value=$((value / 256))
done
printf "$bytes" | dd of="$pdb" bs=1 seek="$signature" count=4 conv=notrunc 2>/dev/null

canonical=/usr/src/kelvraHelper/build
while [ ${#canonical} -lt ${#folder} ]; do canonical="$canonical/"; done
canonical=$(printf %s "$canonical" | cut -c1-${#folder})
perl -0777 -pi -e 'BEGIN { ($from, $to) = splice(@ARGV, 0, 2); binmode STDIN; binmode STDOUT } s/\Q$from\E/$to/g' \
    "$folder" "$canonical" "$pdb"
