# sanitized_jobs GIB: how many sanitized test processes run at once, each allowed about GIB
# gibibytes (sanitized programs and the software renderer's threads take several times the
# memory of a plain run), never more than there are cores.
sanitized_jobs() {
  local per=$1 total_kib cores jobs
  total_kib=$(awk '/^MemTotal:/ {print $2}' /proc/meminfo)
  cores=$(nproc)
  jobs=$(( total_kib / (per * 1024 * 1024) ))
  [ "$jobs" -lt 1 ] && jobs=1
  [ "$jobs" -gt "$cores" ] && jobs=$cores
  echo "$jobs"
}
