#!/usr/bin/env bash
# Wine environment of the project: a private prefix under build/, the Japanese
# locale (ANSI code page 932), a Japanese font mapped for the face names the
# game asks for, no crash dialogs, and an Xvfb display for programs that need
# one. Sourced by scripts/test, scripts/play and scripts/lib/wine-exec.

KV_ROOT=${KV_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
export WINEPREFIX=${KV_WINEPREFIX:-$KV_ROOT/build/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8
# No Mono or Gecko installer prompts while the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Bumped whenever the prefix's settings change, so old prefixes are updated.
KV_PREFIX_VERSION=2

# Face names the game and its tests ask for, all served by IPAGothic.
KV_FONT_FACES=("ＭＳ ゴシック" "ＭＳ Ｐゴシック" "ＭＳ 明朝" "ＭＳ Ｐ明朝" "MS Gothic" "MS PGothic"
               "MS Mincho" "MS UI Gothic" "MS Shell Dlg" "MS Shell Dlg 2")

kv_wine_registry() {
    local reg=$WINEPREFIX/kv-settings.reg face
    # regedit takes UTF-16 files with a byte-order mark: the only way to pass
    # the Japanese face names whatever the locale.
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
        for face in "${KV_FONT_FACES[@]}"; do printf '"%s"="IPAGothic"\r\n' "$face"; done
        printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
        for face in "${KV_FONT_FACES[@]}"; do printf '"%s"="IPAGothic"\r\n' "$face"; done
        printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug]\r\n"Auto"="0"\r\n"Debugger"=""\r\n'
        # Xvfb runs no window manager: handing windows to one costs seconds
        # per hide or destroy. scripts/play turns this back on for a desktop.
        printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n'
    } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } > "$reg"
    wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" >/dev/null 2>&1
}

kv_wine_boot() {
    wineboot -i >/dev/null 2>&1
}

# Runs one of the functions above to completion (every Wine process of the
# prefix ended), on a private display when the caller has none.
kv_wine_run_with_display() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1024x768x24" bash -c \
            "$(declare -f "$1"); $(declare -p KV_FONT_FACES); $1 </dev/null >/dev/null 2>&1; wineserver -w"
    else
        "$1" </dev/null >/dev/null 2>&1
        wineserver -w
    fi
}

# Window-manager handling for a real desktop (Y) or a bare test display (N).
kv_wine_managed_windows() {
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$1" /f >/dev/null 2>&1
}

# Makes the prefix once; later calls return at once. Serialised with a lock so
# that parallel tests do not race to create it.
kv_wine_prefix_init() {
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ -f "$WINEPREFIX/.kv-ready" ]; then
            [ "$(cat "$WINEPREFIX/.kv-ready")" = "$KV_PREFIX_VERSION" ] && exit 0
            # Made by an older version of this script: only the settings changed.
            kv_wine_run_with_display kv_wine_registry
            echo "$KV_PREFIX_VERSION" > "$WINEPREFIX/.kv-ready"
            exit 0
        fi
        rm -rf "$WINEPREFIX"
        kv_wine_run_with_display kv_wine_boot
        [ -f "$WINEPREFIX/system.reg" ] || { echo "error: wineboot did not create $WINEPREFIX" >&2; exit 1; }
        kv_wine_run_with_display kv_wine_registry
        echo "$KV_PREFIX_VERSION" > "$WINEPREFIX/.kv-ready"
    ) 9>"$WINEPREFIX.lock"
}

# Starts an Xvfb display and a persistent wineserver for a whole test run.
KV_XVFB_PID=
kv_wine_session_start() {
    # Xvfb picks a free display itself and writes its number once it accepts
    # clients, so two sessions starting at once never take the same one.
    local fifo n=
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/kv-xvfb.XXXXXX")
    mkfifo "$fifo" || return 1
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    KV_XVFB_PID=$!
    read -r -t 20 n <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$n" ]; then
        kill "$KV_XVFB_PID" 2>/dev/null; KV_XVFB_PID=
        echo "error: could not start Xvfb" >&2
        return 1
    fi
    export DISPLAY=:$n
    kv_wine_prefix_init
    kv_audio_start
    wineserver -p >/dev/null 2>&1 || true
}

# A PulseAudio server with a null sink: XAudio2 under Wine needs an audio
# device, and the sink's monitor ("kv_sink.monitor") records what was played.
KV_PULSE_STARTED=
kv_audio_start() {
    export XDG_RUNTIME_DIR=${KV_XDG_RUNTIME_DIR:-$KV_ROOT/build/xdg-runtime}
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    pactl info >/dev/null 2>&1 && return 0
    pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=kv_sink" --load=module-native-protocol-unix \
        --log-target=file:"$XDG_RUNTIME_DIR/pulse.log" >/dev/null 2>&1 || true
    for _ in $(seq 50); do
        pactl info >/dev/null 2>&1 && { KV_PULSE_STARTED=1; return 0; }
        sleep 0.1
    done
    echo "warning: no PulseAudio server; sound tests will find no audio device" >&2
}

kv_audio_stop() {
    [ -n "$KV_PULSE_STARTED" ] && pulseaudio --kill >/dev/null 2>&1
    KV_PULSE_STARTED=
}

kv_wine_session_stop() {
    kv_audio_stop
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$KV_XVFB_PID" ] && kill "$KV_XVFB_PID" 2>/dev/null
    KV_XVFB_PID=
}
