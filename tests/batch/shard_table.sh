#!/usr/bin/env bash
# The table that shards.sh and parallel.sh split and join: 30 rows of every
# method, with and without N and M and duplicate levels, short and long.
# Usage: shard_table.sh > TABLE
set -u
echo "label,chiastic,nonchiastic,r,d,N,M,method"
for i in $(seq 1 30); do
    case $((i % 6)) in
        0) echo "row $i,2 2 3,2,$((i * 700)),0,20,3," ;;
        1) echo "row $i,2 2 2 $((4 + i % 3)),,$((i * 13)),1,$i,2," ;;
        2) echo "row $i,2 2 2 2,,,,5,1," ;;
        3) echo "row $i,2 2 3,2,,,,,exact" ;;
        4) echo "row $i,2 2 3,2,$((500000 + i)),,40,9," ;;  # runs alone, on all cores
        5) echo "row $i,$(printf '2 %.0s' $(seq 1 $((1 + i % 7)))),,$((i * 111)),,,," ;;
    esac
done
