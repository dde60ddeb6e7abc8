#!/usr/bin/env bash
# Wine environment of the project: a private prefix under build/ for each
# Windows flavour, the Japanese locale (ANSI code page 932), a Japanese font
# mapped for the face names the game asks for, no crash dialogs, and an Xvfb
# display for programs that need one. Sourced by scripts/test, scripts/play,
# scripts/lib/wine-exec and scripts/lib/wine-run.
#
# Two flavours: win32 (the 32-bit build that ships, run by Wine's 32-bit
# loader) and win64 (the 64-bit build, run by wine64). Debian's `wine` script
# always prefers the 32-bit loader when it is installed, so nothing here calls
# it: every call goes through "$KV_WINE", the loader of the flavour chosen by
# kv_wine_use.

KV_ROOT=${KV_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
KV_WINE32_LOADER=${KV_WINE32_LOADER:-/usr/lib/wine/wine}
KV_WINE64_LOADER=${KV_WINE64_LOADER:-/usr/lib/wine/wine64}
export WINEDEBUG=${WINEDEBUG:--all}
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8
# No Mono or Gecko installer prompts while the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Mesa's shader disk cache runs a thread at the lowest priority that its exit
# handler joins: on a loaded machine the Linux side of an ended program then
# waits long enough for the Wine server to kill it (exit status 137) after the
# program has finished its own shutdown. Without the cache there is no thread.
export MESA_SHADER_CACHE_DISABLE=true
# Test runs turn off wined3d's command thread. That thread ends on its own
# once the device is gone, and nothing waits for it: a process that exits
# while the thread is still ending dies of a fault in Wine's signal handler
# (SIGSEGV, a few exits in a hundred on a loaded machine, either flavour),
# after the program's own shutdown has finished. With the device's commands
# run on the calling thread there is no such thread. Part of the test
# environment of wine-exec and wine-run, the entry points of every Windows
# test (kv_wine_test_environment, below); the game as scripts/play
# starts it and the frame-time figures keep the thread (an empty
# WINE_D3D_CONFIG, set by the caller, keeps Wine's defaults).
kv_wine_test_settings() {
    export WINE_D3D_CONFIG=${WINE_D3D_CONFIG-csmt=0}
}

# Bumped whenever the prefix's settings change, so old prefixes are updated.
KV_PREFIX_VERSION=2

# The Wine loader of a flavour.
kv_wine_loader() {
    case $1 in
        win32) echo "$KV_WINE32_LOADER" ;;
        win64) echo "$KV_WINE64_LOADER" ;;
        *) echo "error: unknown Windows flavour '$1' (win32 or win64)" >&2; return 2 ;;
    esac
}

# kv_wine_use win32|win64: the flavour every function below acts on, its
# loader, prefix, build tree and run directory.
kv_wine_use() {
    KV_WINE=$(kv_wine_loader "$1") || return 2
    case $1 in
        win32) KV_BUILD_DIR=$KV_ROOT/build/windows ;;
        win64) KV_BUILD_DIR=$KV_ROOT/build/windows64 ;;
    esac
    export KV_WINE_ARCH=$1 WINEARCH=$1 KV_WINE KV_BUILD_DIR
    export KV_GAME_RUN_DIR=$KV_BUILD_DIR/game
    export WINEPREFIX=${KV_WINEPREFIX:-$KV_ROOT/build/wineprefix-$1}
    # Programs that Wine starts itself (services, the desktop) use the same
    # loader. The 64-bit server program serves prefixes of both flavours, as
    # Debian's own wineserver script chooses it whenever it is there.
    export WINELOADER=$KV_WINE
    if [ -x /usr/lib/wine/wineserver64 ]; then
        export WINESERVER=/usr/lib/wine/wineserver64
    else
        export WINESERVER=/usr/lib/wine/wineserver32
    fi
}

# What every Windows test runs in (wine-exec, wine-run): the flavour, the
# test settings, its prefix made and the sound server started.
kv_wine_test_environment() {
    kv_wine_use "$1" || return 2
    kv_wine_test_settings
    kv_wine_prefix_init || return 1
    kv_audio_start
}

# Whether this machine can run the flavour's loader at all, found by starting
# it once. Prints why not, in plain words, when it cannot.
kv_wine_loader_check() {
    local loader out
    loader=$(kv_wine_loader "$1") || return 2
    if [ ! -e "$loader" ]; then
        echo "the Wine loader $loader is not installed"
        return 1
    fi
    local rc=0
    # Untranslated, so that the shell's word for a program that the kernel
    # cannot execute is known.
    out=$(export LC_ALL=C LANG=C; "$loader" --version 2>&1 </dev/null) || rc=$?
    [ "$rc" = 0 ] && return 0
    if grep -qi 'exec format error' <<<"$out"; then
        if [ "$1" = win32 ]; then
            echo "this kernel cannot run 32-bit programs"
        else
            echo "this kernel cannot run the 64-bit Wine loader"
        fi
    else
        echo "the Wine loader $loader does not start: $(head -n 3 <<<"$out" | tr '\n' ' ')"
    fi
    return 1
}

kv_wine_use "${KV_WINE_ARCH:-win32}"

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
    "$KV_WINE" regedit /S "$("$KV_WINE" winepath -w "$reg" 2>/dev/null)" >/dev/null 2>&1
}

kv_wine_boot() {
    "$KV_WINE" wineboot -i
}

# Runs one of the functions above to completion (every Wine process of the
# prefix ended), on a private display when the caller has none. What the step
# prints goes to the prefix's set-up log; its exit code is the step's.
kv_wine_run_with_display() {
    local log=$WINEPREFIX.setup.log rc
    echo "--- $1" >>"$log"
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1024x768x24" bash -c \
            "$(declare -f "$1"); $(declare -p KV_FONT_FACES); $1 </dev/null; rc=\$?; \"\$WINESERVER\" -w; exit \$rc" \
            >>"$log" 2>&1
        rc=$?
    else
        "$1" </dev/null >>"$log" 2>&1
        rc=$?
        "$WINESERVER" -w >>"$log" 2>&1
    fi
    return $rc
}

# Says which step of the Wine set-up failed, with the end of its log.
kv_wine_setup_failed() {
    echo "error: Wine set-up ($KV_WINE_ARCH, prefix $WINEPREFIX): $1" >&2
    [ -f "$WINEPREFIX.setup.log" ] && tail -n 15 "$WINEPREFIX.setup.log" | sed 's/^/    /' >&2
    return 1
}

# Window-manager handling for a real desktop (Y) or a bare test display (N).
kv_wine_managed_windows() {
    "$KV_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$1" /f >/dev/null 2>&1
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
            kv_wine_run_with_display kv_wine_registry ||
                { kv_wine_setup_failed "regedit could not write the prefix's settings"; exit 1; }
            echo "$KV_PREFIX_VERSION" > "$WINEPREFIX/.kv-ready"
            exit 0
        fi
        rm -rf "$WINEPREFIX"
        : >"$WINEPREFIX.setup.log"
        local rc=0
        kv_wine_run_with_display kv_wine_boot || rc=$?
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            kv_wine_setup_failed "wineboot did not make the prefix (exit code $rc)"
            exit 1
        fi
        kv_wine_run_with_display kv_wine_registry ||
            { kv_wine_setup_failed "regedit could not write the prefix's settings"; exit 1; }
        echo "$KV_PREFIX_VERSION" > "$WINEPREFIX/.kv-ready"
    ) 9>"$WINEPREFIX.lock"
}

# Starts an Xvfb display for a whole test run.
KV_XVFB_PID=
kv_display_start() {
    # Xvfb picks a free display itself and writes its number once it accepts
    # clients, so two sessions starting at once never take the same one.
    local fifo n=
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/kv-xvfb.XXXXXX")
    mkfifo "$fifo" || { echo "error: could not make a pipe for Xvfb in ${TMPDIR:-/tmp}" >&2; return 1; }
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
}

# The flavour's prefix, the sound server and a persistent wineserver, on the
# display already started.
kv_wine_flavour_start() {
    kv_wine_prefix_init || return 1
    kv_audio_start
    "$WINESERVER" -p >/dev/null 2>&1 || true
}

kv_wine_flavour_stop() {
    "$WINESERVER" -k >/dev/null 2>&1 || true
}

# A display, the current flavour's prefix and server and the sound server.
kv_wine_session_start() {
    kv_display_start || return 1
    kv_wine_flavour_start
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
    kv_wine_flavour_stop
    [ -n "$KV_XVFB_PID" ] && kill "$KV_XVFB_PID" 2>/dev/null
    KV_XVFB_PID=
}
