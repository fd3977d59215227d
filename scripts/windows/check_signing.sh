#!/usr/bin/env bash
# Signs a build as a vendor would, with a throwaway code-signing certificate
# made here (and no time stamp: no server is asked), and fails unless
#   - signing without a time-stamp server, and without saying that this is
#     meant (SORVIK_SIGN_NO_TIMESTAMP=1), stops the build at once and says why;
#   - both programs carry a signature that osslsigncode verifies against
#     that certificate, and the zip holds the signed x86 program;
#   - the signed programs run under Wine (the x64 one through a whole
#     repair, the x86 one under 32-bit Wine to its own end without a list);
#   - an unsigned build after it, in the same folders, is unsigned again and
#     the same zip, byte for byte, as the one scripts/build-windows.sh made
#     in dist/ before (the program is linked anew, not left signed).
# It signs what scripts/build-windows.sh built in this tree, as a vendor
# would, and leaves it unsigned again: nothing else may use the programs
# meanwhile. FOLDER takes the key, and dist/ as it was before.
# The Wine runs need what CTest gives the scenarios (MAKE_CACHE and the
# equipment folders, WINE_EQUIPMENT_X64 and WINE_EQUIPMENT_X86).
#   usage: scripts/windows/check_signing.sh FOLDER
set -euo pipefail
cd "$(dirname "$0")/../.."
: "${MAKE_CACHE:?}" "${WINE_EQUIPMENT_X64:?}" "${WINE_EQUIPMENT_X86:?}"
folder=$1
builds=${SORVIK_WIN_BUILDS:-$PWD}
[ -f "$builds/dist/SHA256SUMS.txt" ] || { echo "no $builds/dist/SHA256SUMS.txt: run scripts/build-windows.sh first" >&2; exit 1; }
rm -rf "$folder"
mkdir -p "$folder/key"
key=$folder/key
cp -a "$builds/dist" "$folder/dist-unsigned"

# The password has a blank and ends in a line end, as a file an editor saved does.
printf 'throwaway pass\n' >"$key/password"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -keyout "$key/key.pem" -out "$key/cert.pem" \
  -subj '/CN=Brindle throwaway test signer/O=Brindle' \
  -addext extendedKeyUsage=codeSigning -addext keyUsage=digitalSignature 2>"$key/openssl.log"
openssl pkcs12 -export -inkey "$key/key.pem" -in "$key/cert.pem" -out "$key/signer.p12" -passout "file:$key/password"
rm "$key/key.pem"

build() {
  local log=$1
  shift
  if ! env "$@" bash scripts/build-windows.sh >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "the build failed (see $log)" >&2
    exit 1
  fi
}
verify() {
  osslsigncode verify -CAfile "$key/cert.pem" -in "$1" >"$1.verify" 2>&1
}

if env -u SORVIK_SIGN_TIMESTAMP_URL -u SORVIK_SIGN_NO_TIMESTAMP SORVIK_SIGN_PKCS12="$key/signer.p12" \
  SORVIK_SIGN_PASSWORD_FILE="$key/password" bash scripts/build-windows.sh >"$folder/no-timestamp.log" 2>&1; then
  echo "signing without a time-stamp server did not stop the build (see $folder/no-timestamp.log)" >&2; exit 1
fi
grep -q 'SORVIK_SIGN_TIMESTAMP_URL' "$folder/no-timestamp.log" ||
  { cat "$folder/no-timestamp.log" >&2; echo "signing without a time stamp stopped without saying why" >&2; exit 1; }
cmp -s "$builds/dist/SHA256SUMS.txt" "$folder/dist-unsigned/SHA256SUMS.txt" ||
  { echo "the build stopped for want of a time stamp, but changed dist/ first" >&2; exit 1; }
echo "signing without a time stamp, unasked, stops the build: $(head -n1 "$folder/no-timestamp.log")"

build "$folder/signed.log" -u SORVIK_SIGN_TIMESTAMP_URL SORVIK_SIGN_PKCS12="$key/signer.p12" \
  SORVIK_SIGN_PASSWORD_FILE="$key/password" SORVIK_SIGN_NO_TIMESTAMP=1
for target in x64 x86; do
  exe=$builds/build-win-$target/Sorvik.exe
  verify "$exe" || { cat "$exe.verify" >&2; echo "$exe: the signature does not verify" >&2; exit 1; }
  grep -q 'Subject: /CN=Brindle throwaway test signer/O=Brindle' "$exe.verify" ||
    { cat "$exe.verify" >&2; echo "$exe is not signed by the throwaway certificate" >&2; exit 1; }
  echo "$exe: signature verified"
done
zip=$(ls "$builds"/dist/Sorvik-*-windows-x86.zip)
cmp <(unzip -p "$zip" Sorvik.exe) "$builds/build-win-x86/Sorvik.exe" ||
  { echo "the zip does not hold the signed program" >&2; exit 1; }

SORVIK=$builds/build-win-x64/Sorvik.exe WINE_EQUIPMENT=$WINE_EQUIPMENT_X64 bash tests/scenarios/run.sh wine repair
SORVIK=$builds/build-win-x86/Sorvik.exe WINE_EQUIPMENT=$WINE_EQUIPMENT_X86 bash tests/scenarios/run.sh wine32 no_list
echo "the signed programs run under Wine"

build "$folder/unsigned.log" -u SORVIK_SIGN_PKCS12
exe=$builds/build-win-x86/Sorvik.exe
if verify "$exe" || grep -q 'Signer #0' "$exe.verify"; then
  echo "$exe still carries a signature after an unsigned build" >&2; exit 1
fi
cmp "$folder/dist-unsigned/${zip##*/}" "$zip" ||
  { echo "the unsigned zip after a signed build differs from the one before it" >&2; exit 1; }
echo "an unsigned build after it is unsigned and the same zip as before"
