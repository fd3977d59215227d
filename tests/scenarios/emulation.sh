# shellcheck shell=bash
# The emulation itself, before the scenarios that stand on it: threads keep
# their own TLS and TEB, an access violation arrives as one, the stack grows
# (tests/wine32/emulation_check.c). A gap shows here by name.
# drivers: wine32
: "${EMULATION_CHECK:?}"
"$WINE" "$EMULATION_CHECK" >"$E2E_TMP/check.out" 2>&1 || e2e_fail "the emulation falls short: $(tr -d '\r' <"$E2E_TMP/check.out")"
tr -d '\r' <"$E2E_TMP/check.out"
echo ok
