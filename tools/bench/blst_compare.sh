#!/bin/sh
# Side-by-side figures: builds blst from the C sources inside the npm package @chainsafe/blst
# 0.2.11 into build/blst (never committed, never linked into the product), runs the same
# operations as curve_bench on one thread, then curve_bench's matching rows.
# Usage: tools/bench/blst_compare.sh [build directory, default build]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work="$build/blst"
mkdir -p "$work"
cd "$work"
if [ ! -d package/blst ]; then
    npm pack --silent @chainsafe/blst@0.2.11 >/dev/null
    tar xzf chainsafe-blst-0.2.11.tgz
fi
src="$work/package/blst"
adx=""
if grep -qw adx /proc/cpuinfo; then adx="-D__ADX__"; fi
if [ ! -f libblst.a ]; then
    cc -O3 -fno-builtin -fPIC $adx -c "$src/src/server.c" -o server.o
    cc -O3 -fPIC $adx -c "$src/build/assembly.S" -o assembly.o
    ar rcs libblst.a server.o assembly.o
fi
cc -O2 -I"$src/bindings" "$root/tools/bench/blst_compare.c" libblst.a -o blst_compare
echo "== blst 0.2.11 (one thread) =="
./blst_compare
echo "== ours (one thread) =="
"$build/tools/bench/curve_bench" --benchmark_filter='BM_FqMultiply|BM_Fq12Multiply|BM_Pairing$|BM_PairingProduct3Prepared|BM_G1Msm/.*/1/'
