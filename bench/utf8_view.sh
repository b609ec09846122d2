# The UTF-8 view against the plain listing, on the large file: sourced by
# bench/run.sh after its summary, with its helpers (wall, median, calc, say)
# and variables (smfscan, big, runs) in scope, in its temporary directory.
# Runs alternate, and the figure is the median of the per-pair ratios
# /u time / plain time.
say ""
say "UTF-8 view, $big, $runs runs each, alternating (seconds):"
printf '  %-4s %10s %10s %8s\n' run plain /u ratio
u_ratios=()
for ((i = 1; i <= runs; i++)); do
    a=$(wall "$smfscan" "$big")
    b=$(wall "$smfscan" /u "$big")
    r=$(calc '%.3f' "$b / $a")
    u_ratios+=("$r")
    printf '  %-4s %10.3f %10.3f %8s\n' "$i" "$a" "$b" "$r"
done
printf '    %-38s %s\n' "median ratio /u / plain" "$(median "${u_ratios[@]}")x   (target <= 1.3)"
