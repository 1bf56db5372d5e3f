# Sourced by every script that runs the engine. GODOT names the engine
# binary: a command on PATH or the path of an executable file; the default is
# Debian's headless godot3-server, which scripts/setup.sh installs when it is
# missing. Source this before any cd: a relative path is taken from the
# folder the script was started in.
case "${GODOT:-}" in
    */*) GODOT="$(realpath -ms -- "$GODOT")" ;;
esac
export GODOT="${GODOT:-godot3-server}"

# Prints the path of the engine binary, or fails with status 2 and says why.
engine_binary() {
    if type -P -- "$GODOT"; then
        return 0
    fi
    if [ "$GODOT" = godot3-server ]; then
        echo "the engine binary godot3-server is not installed: run bash scripts/setup.sh" \
            "as root, or set GODOT to another engine binary" >&2
    else
        echo "GODOT=$GODOT does not name a runnable engine binary" \
            "(a command on PATH or the path of an executable file)" >&2
    fi
    return 2
}
