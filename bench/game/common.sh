# Shared by the game's measurement scripts: the repository, the build tree (LR_BUILD, by default
# build/release), the virtual display with software GL, and the local backend (started for the script's
# life unless one already answers at the game's configured address).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${LR_BUILD:-$root/build/release}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

# Runs a command on a fresh virtual display (720x1280 unless LR_SCREEN says WxH) with Mesa's software
# rasteriser.
on_virtual_display() {
  LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    xvfb-run -a -s "-screen 0 ${LR_SCREEN:-720x1280}x24" "$@"
}

server_pid=""
stop_backend() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true; }

# Starts lanerunner-server with the given configuration (a path from the repository) and waits until it
# listens; sets server_pid, and backend_port to the port it reports.
start_backend() {
  local config=$1 log
  log=$(mktemp)
  (cd "$root" && exec "$build/backend/app/lanerunner-server" --config "$config") >"$log" 2>&1 &
  server_pid=$!
  backend_port=""
  for _ in $(seq 1 100); do
    backend_port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log")
    [ -n "$backend_port" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || { cat "$log" >&2; server_pid=""; return 1; }
    sleep 0.1
  done
  echo "the backend did not start in 10 s" >&2
  return 1
}

ensure_backend() {
  local url
  url=$(sed -n 's/^url = "\(.*\)"$/\1/p' "$root/.dev/game.toml" | head -n 1)
  if curl -sf --cacert "$root/.dev/ca.crt" "$url/healthz" >/dev/null 2>&1; then
    return 0
  fi
  trap stop_backend EXIT
  start_backend .dev/server.toml
}

# A data folder with a saved login: one headless start-up registers this folder's device, the next
# starts find the login saved.
saved_login_dir() {
  local dir=$1
  mkdir -p "$dir"
  if ! LR_DATA_DIR="$dir" "$build/src/app/lanerunner" --headless >"$dir/first-start.log" 2>&1; then
    echo "the first start-up (registration) did not reach the lobby; its output:" >&2
    cat "$dir/first-start.log" >&2
    return 1
  fi
}
