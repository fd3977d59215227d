# shellcheck shell=bash
# A second run on the same product folder while the first waits at its ready
# window, started where the named guard is another file: another runtime
# folder, or none (and another home). It takes the "already running" path as
# if the guard were held: its Error box alone, that sentence its only entry,
# no second backup, the cache untouched. Both with the embedded engine's
# default mode, where the engine's own lock would stop the attach, and in
# Classic mode, where two processes may attach to one file.
# drivers: linux
CACHE=$PRODUCT/db/Updatecache.fdb

# A private engine root in Classic mode, and its own lock folder.
classic_engine_root
CLASSIC=$CLASSIC_ROOT

mkdir -m 0700 "$E2E_TMP/other-runtime" "$E2E_TMP/other-home"
RUNTIME=$XDG_RUNTIME_DIR

# second_run HOW: starts the second run as HOW says and checks that it is
# refused as a running instance would refuse it.
second_run() {
    local how=$1 first=$SORVIK_PID backup inode files
    backup=$(ls "$PRODUCT/db/$BACKUP_NAME"*)
    inode=$(stat -c %i "$backup")
    mkdir -p "$E2E_TMP/seen"
    case $how in
    other-runtime) XDG_RUNTIME_DIR=$E2E_TMP/other-runtime start_sorvik ;;
    no-runtime)
        unset XDG_RUNTIME_DIR
        HOME=$E2E_TMP/other-home start_sorvik
        export XDG_RUNTIME_DIR=$RUNTIME
        ;;
    esac
    answer_error_box alone
    [[ $(log_entry first) == "$ALREADY_RUNNING_TEXT" &&
        $(wc -l <"$(log_file)") == 1 ]] || e2e_fail "$how: the second run's log is not the refusal alone: $(cat "$(log_file)")"
    files=$(ls "$PRODUCT"/db/)
    [[ $files == "$(printf '%s\nUpdatecache.fdb' "${backup##*/}")" &&
        $(stat -c %i "$backup") == "$inode" ]] || e2e_fail "$how: the second run touched the backups: $files"
    mv "$(log_file)" "$E2E_TMP/seen/"
    SORVIK_PID=$first
    _e2e_ended "$SORVIK_PID" && e2e_fail "$how: the first run ended"
    return 0
}

for mode in embedded classic; do
    fresh_cache A KEEP
    if [[ $mode == classic ]]; then export FIREBIRD=$CLASSIC FIREBIRD_LOCK=$E2E_TMP/fblock; fi

    start_sorvik
    window=$(ready_window)
    second_run other-runtime
    second_run no-runtime

    # The first run repairs as usual once the others are gone.
    box=$(press_repair "$window" Information)
    press_ok "$box" Information
    e2e_press "$window" Escape
    e2e_expect_exit "$SORVIK_PID" 0 15
    expect_last_entries "$mode" "Update no. [1] with ID [A] - Successfully removed." "Done."
    unset FIREBIRD
    FIREBIRD_LOCK=$ENGINE_LOCKS
    e2e_validate_database "$CACHE" "$DB_USER"
    expect_update A gone
    expect_update KEEP whole
    echo "$mode: the second runs were refused"
done
echo ok
