#!/usr/bin/env bash
# Runs a test program against two private speech-dispatcher services with
# espeak-ng voices: "sounding" plays into libao's null output (no sound card
# needed), "silent" uses an audio output that cannot open here (OSS, whose
# /dev/dsp our machines lack), like a desktop without sound. Their sockets go
# to the program as QUILO_SPEECHD_SOCKET and QUILO_SPEECHD_SILENT_SOCKET.
# Each service runs in a process group of its own, removed afterwards.
set -euo pipefail

work=$(mktemp -d "${TMPDIR:-/tmp}/quilo-speechd-XXXXXX")
groups=()
cleanup() {
  for group in "${groups[@]}"; do kill -KILL -- "-$group" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_service() {
  local name=$1 audio=$2 dir=$work/$1
  mkdir -p "$dir/conf/modules" "$dir/home" "$dir/run" "$dir/log"
  cp /etc/speech-dispatcher/modules/espeak-ng.conf "$dir/conf/modules/"
  cat > "$dir/conf/speechd.conf" <<CONF
LogLevel 2
LogDir "$dir/log"
AudioOutputMethod "$audio"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "en"
CONF
  echo "default_driver=null" > "$dir/home/.libao"
  # Started from a subshell, so that it is no job of ours to report on.
  groups+=("$(HOME=$dir/home XDG_RUNTIME_DIR=$dir/run setsid speech-dispatcher --run-single --timeout 0 \
    --communication-method unix_socket --socket-path "$dir/run/speechd.sock" \
    --config-dir "$dir/conf" --pid-file "$dir/run/pid" --log-dir "$dir/log" \
    > "$dir/log/stdout" 2>&1 & echo $!)")
}

start_service sounding libao
start_service silent oss

# The socket appears once the voices are loaded: a few seconds.
for name in sounding silent; do
  for _ in $(seq 1 240); do
    [[ -S $work/$name/run/speechd.sock ]] && break
    sleep 0.25
  done
  if [[ ! -S $work/$name/run/speechd.sock ]]; then
    echo "speech-dispatcher ($name) did not start:" >&2
    cat "$work/$name/log/"* >&2 || true
    exit 1
  fi
done

QUILO_SPEECHD_SOCKET=$work/sounding/run/speechd.sock \
QUILO_SPEECHD_SILENT_SOCKET=$work/silent/run/speechd.sock \
  "$@"
