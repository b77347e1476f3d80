#!/usr/bin/env bash
# What Windows and a VST3 host read from the files without running them: the
# version block of both deliverables and the plug-in DLL's three entry points.
#   windows_deliverables.sh <Brausewind.exe> <plug-in DLL>
set -euo pipefail
exe=$1
dll=$2
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The fixed part of the block: VS_FIXEDFILEINFO after its signature 0xFEEF04BD,
# file version then product version as two little-endian 32-bit pairs (MS, LS),
# then (after the flags) the operating system and the kind of file, in hex.
fixed_info() {
    od -An -v -tx1 | tr -s ' \n' '\n\n' | grep -v '^$' | awk '
        function hex(s,   i, v) { v = 0; for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return v }
        { b[n++] = $1 }
        END {
            for (i = 0; i + 40 <= n; i++)
                if (b[i] == "bd" && b[i+1] == "04" && b[i+2] == "ef" && b[i+3] == "fe") {
                    for (w = 0; w < 4; w++) {
                        o = i + 8 + 4 * w
                        hi[w] = hex(b[o+3] b[o+2]); lo[w] = hex(b[o+1] b[o])
                    }
                    printf "%d.%d.%d.%d %d.%d.%d.%d 0x%s 0x%s\n", hi[0], lo[0], hi[1], lo[1], hi[2], lo[2], hi[3], lo[3],
                           b[i+35] b[i+34] b[i+33] b[i+32], b[i+39] b[i+38] b[i+37] b[i+36]
                    exit
                }
        }'
}

# Windows expects both for 32- and 64-bit Windows NT (VOS_NT_WINDOWS32), the
# program as an application (VFT_APP) and the plug-in as a DLL (VFT_DLL).
declare -A kind=(["$exe"]=0x00000001 ["$dll"]=0x00000002)

for file in "$exe" "$dll"; do
    name=$(basename "$file")
    block=$(mktemp)
    wrestool -x --raw -t 16 "$file" >"$block" || true
    [ -s "$block" ] || { fail "$name has no version block"; rm -f "$block"; continue; }

    # The strings are UTF-16, each key and value on a line of its own once
    # the lengths and padding between them are taken out.
    text=$(iconv -f UTF-16LE -t UTF-8 <"$block" 2>/dev/null | LC_ALL=C tr -c '[:print:]' '\n' || true)
    for pair in "CompanyName=Morvik Soft" "FileDescription=Brausewind" "FileVersion=1.1.0" \
                "ProductName=Brausewind" "ProductVersion=1.1.0"; do
        key=${pair%%=*}
        value=${pair#*=}
        grep -A3 -x "$key" <<<"$text" | grep -qx "$value" || fail "$name: $key is not \"$value\""
    done
    grep -q "Translation" <<<"$text" || fail "$name: no translation entry"

    read -r file_version product_version os type <<<"$(fixed_info <"$block")"
    echo "$name: fixed file version $file_version, product version $product_version, FILEOS $os, FILETYPE $type"
    [ "$file_version $product_version" = "1.1.0.0 1.1.0.0" ] ||
        fail "$name: fixed file and product version are '$file_version $product_version', not 1.1.0.0 both"
    [ "$os" = 0x00040004 ] || fail "$name: FILEOS is $os, not VOS_NT_WINDOWS32 (0x00040004)"
    [ "$type" = "${kind[$file]}" ] || fail "$name: FILETYPE is $type, not ${kind[$file]}"
    rm -f "$block"
done

exports=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p')
for symbol in GetPluginFactory InitDll ExitDll; do
    grep -qw "$symbol" <<<"$exports" || fail "$(basename "$dll") does not export $symbol"
done

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "version blocks and exports as expected"
