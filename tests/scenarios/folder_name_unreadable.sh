# shellcheck shell=bash
# A product folder whose name is not valid in the system's encoding (a byte
# 0xFF under UTF-8): the paths built from it reach nothing, and the list that
# is there would be missed in silence. The Error box says why, alone; the
# reason is in a finished run log in the private fallback folder, since the
# log folder cannot be named either; nothing is made at the path that names no folder,
# and the cache is not touched.
# drivers: linux
export LC_ALL=C.UTF-8
# Made in the driver's folder (the fixture builder cannot name the other
# either), then moved to a name with the byte.
make_cache A KEEP
write_list A
rm -rf "$PRODUCT/log"
mv "$PRODUCT" "$E2E_TMP/"$'\xff'product
PRODUCT=$E2E_TMP/$'\xff'product

start_sorvik
answer_error_box alone

fallback=("$FALLBACK_LOGS"/Sorvik_*.log)
[[ ${#fallback[@]} == 1 && -f ${fallback[0]} ]] || e2e_fail "no run log in the fallback folder: $(ls -A "$FALLBACK_LOGS")"
entry=$(e2e_last_entries "${fallback[0]}" 1)
[[ $entry == "The folder of this program"*" cannot be found by its name: a folder on its path has a name that is not valid in the system's encoding, so nothing beside the program (the update list, the update cache, the log folder) can be found either. Rename that folder, or run the tool where the system's encoding can name it." ]] ||
    e2e_fail "the fallback log holds: $(cat "${fallback[0]}")"
# What the byte reads as, U+FFFD, names nothing.
ls -A "$E2E_TMP" | grep -qF $'\xef\xbf\xbd' && e2e_fail "a folder was made at the path that names none: $(ls -A "$E2E_TMP")"
[[ ! -e $PRODUCT/log && $(ls "$PRODUCT/db") == Updatecache.fdb ]] || e2e_fail "the product folder was written: $(ls -R "$PRODUCT")"
cmp -s "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.before" || e2e_fail "the cache changed"
echo ok
