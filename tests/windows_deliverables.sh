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
# file version then product version as two little-endian 32-bit pairs (MS, LS).
fixed_versions() {
    od -An -v -tx1 | tr -s ' \n' '\n\n' | grep -v '^$' | awk '
        function hex(s,   i, v) { v = 0; for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return v }
        { b[n++] = $1 }
        END {
            for (i = 0; i + 24 <= n; i++)
                if (b[i] == "bd" && b[i+1] == "04" && b[i+2] == "ef" && b[i+3] == "fe") {
                    for (w = 0; w < 4; w++) {
                        o = i + 8 + 4 * w
                        hi[w] = hex(b[o+3] b[o+2]); lo[w] = hex(b[o+1] b[o])
                    }
                    printf "%d.%d.%d.%d %d.%d.%d.%d\n", hi[0], lo[0], hi[1], lo[1], hi[2], lo[2], hi[3], lo[3]
                    exit
                }
        }'
}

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

    versions=$(fixed_versions <"$block")
    [ "$versions" = "1.1.0.0 1.1.0.0" ] || fail "$name: fixed file and product version are '$versions', not 1.1.0.0 both"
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
