# shellcheck shell=bash
# What Windows reads from Sorvik.exe itself: its version and description, its
# icon, and a manifest that asks for no elevation (so that Windows does not
# virtualise its files under Program Files), per-monitor DPI awareness, the
# themed controls and long paths. (Wine shows none of the manifest's effects;
# see the README.)
# drivers: wine wine32
read_out=$("$WINE" "$RESOURCES_PROBE" "${WIN_PRODUCT}Sorvik.exe" | tr -d '\r') || e2e_fail "the probe failed: $read_out"
echo "$read_out" | cut -c1-200
version=$(sed -n 's/^version //p' <<<"$read_out")
want=$(bash "$E2E_ROOT/scripts/version.sh").0
[[ $version == "$want" ]] || e2e_fail "the file version is '$version', not $want"
grep -qx 'description Vestrel UpdateCache Repair Tool' <<<"$read_out" || e2e_fail "no description"
grep -qE '^icons [1-9]' <<<"$read_out" || e2e_fail "no icon"
manifest=$(sed -n 's/^manifest //p' <<<"$read_out")
for part in 'requestedExecutionLevel level="asInvoker"' 'Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
    'PerMonitorV2' '<longPathAware' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
    [[ $manifest == *"$part"* ]] || e2e_fail "the manifest lacks $part"
done
echo ok
