# shellcheck shell=bash
# Where the client library comes from: the program's own folder, by its full
# path; never the working directory or PATH, where anyone may plant one; and
# one of the other architecture beside the program is named as such
# (the driver's PROGRAM_BITS, and its CLIENT_OTHER_ARCH of CLIENT_OTHER_BITS).
# drivers: wine wine32
make_cache A
write_list A
# A working directory and a PATH folder holding what a loader that searches
# would take first.
planted=$WINEPREFIX/drive_c/planted
mkdir -p "$planted"
for name in gds32.dll gds32.dll.dll; do cp "$NOT_A_CLIENT" "$planted/$name"; done
export WINEPATH='C:\planted'

first_error_line() { grep -F 'ERROR (' "$(log_file)" | head -n 1; }

# 1. The right one beside the program is taken, whatever the working directory holds.
provide_client
start_sorvik "$planted"
window=$(ready_window)
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 15
grep -qF "Database connection opened to: [${WIN_PRODUCT}db\\Updatecache.fdb]." "$(log_file)" ||
    e2e_fail "the client beside the program was not the one used: $(first_error_line)"

# 2. None beside it: the planted ones are not taken either.
rm -rf "$PRODUCT/log" "$PRODUCT/gds32.dll"
start_sorvik "$planted"
answer_error_box
line=$(first_error_line)
[[ $line == *'ERROR (EIBClientError) with message: [The database client library "gds32.dll" could not be loaded: '?*'].'* ]] ||
    e2e_fail "a planted library was loaded, or no reason was given: $line"

# 3. A library of the other architecture beside the program.
rm -rf "$PRODUCT/log"
cp "$CLIENT_OTHER_ARCH" "$PRODUCT/gds32.dll"
unset WINEDLLPATH
start_sorvik
answer_error_box
line=$(first_error_line)
bits=$PROGRAM_BITS other=$CLIENT_OTHER_BITS
[[ $line == *"could not be loaded: ${WIN_PRODUCT}gds32.dll is not a $bits-bit library (it is a $other-bit one).]."* ]] ||
    e2e_fail "the wrong architecture is not named: $line"
echo ok
