#!/bin/sh
# Checks the instructions of a 32-bit image: outside the functions of the
# named SIMD source files, nothing beyond the 386's integer instructions,
# plus cpuid (which the module runs only after the EFLAGS ID-bit test),
# xgetbv (only where cpuid says that the system has turned XSAVE on) and
# tzcnt, whose bytes are rep bsf to every processor before BMI1 (a bsf, the
# same for the non-zero operands the module gives it).
#
#   check_instructions.sh OBJDUMP IMAGE SYMBOLS [SIMD_SOURCE...]
#
# IMAGE is disassembled (the shipped DLL, or an object file); SYMBOLS holds
# its COFF symbol table (the DLL's debug file, or the object itself), whose
# file entries tell which source each function comes from. Prints the
# instruction set found and every instruction beyond the 386's with its
# function and source; fails when there is one.
set -e
[ $# -ge 3 ] || { echo "usage: $0 OBJDUMP IMAGE SYMBOLS [SIMD_SOURCE...]" >&2; exit 2; }
objdump=$1 image=$2 symbols=$3
shift 3
# COFF keeps 14 characters of a short file name.
simd=""
for source in "$@"; do
    simd="$simd $(basename "$source" | cut -c1-14)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The code sections by their numbers in the symbol table (counted from 1),
# with their addresses.
"$objdump" -h "$symbols" | awk '
    $1 ~ /^[0-9]+$/ { number = $1 + 1; address = $4; next }
    /CODE/ { print number, address }' >"$work/sections"

# The symbols of code as "address file name", the address as 8 hex digits:
# functions, and labels of assembly such as libgcc's stack probe. A file
# entry (storage class 103) names the source of the symbols behind it.
"$objdump" -t "$symbols" | awk '
    /\(scl 103\)/ { file = substr($NF, 1, 14); next }
    /\(scl +[23]\)/ && $NF !~ /^\./ {
        match($0, /\(sec +-?[0-9]+\)/)
        section = substr($0, RSTART + 4, RLENGTH - 5) + 0
        print section, $(NF - 1), file, $NF
    }' | while read -r section value file name; do
    base=$(awk -v s="$section" '$1 == s { print $2 }' "$work/sections")
    [ -n "$base" ] || continue
    printf '%08x F %s %s\n' $((0x$base + value)) "$file" "$name"
done >"$work/functions"

# Instructions as "address I mnemonic operands", prefixes kept.
"$objdump" -d -M intel --no-show-raw-insn "$image" | awk -F '\t' '
    NF >= 2 && $1 ~ /^ *[0-9a-f]+:$/ {
        address = $1
        gsub(/[ :]/, "", address)
        while (length(address) < 8) address = "0" address
        print address " I " $2
    }' >"$work/instructions"

LC_ALL=C sort -s -k1,1 -k2,2 "$work/functions" "$work/instructions" | awk -v simd="$simd" '
    BEGIN {
        split("aaa aad aam aas adc add and bound bsf bsr bt btc btr bts call cbw cdq clc cld cmc " \
              "cmp cmps cwd cwde daa das dec div enter idiv imul inc int int3 into ja jae jb jbe " \
              "jcxz je jecxz jg jge jl jle jmp jne jno jnp jns jo jp js lahf lea leave lods loop " \
              "loope loopne mov movs movsx movzx mul neg nop not or pop popa popad popf popfd push " \
              "pusha pushad pushf pushfd rcl rcr ret rol ror sahf sal sar sbb scas seta setae setb setbe " \
              "sete setg setge setl setle setne setno setnp setns seto setp sets shl shld shr shrd " \
              "stc std stos sub test xchg xlat xor", names, " ")
        for (i in names) allowed[names[i]] = 1
        allowed["cpuid"] = 1
        allowed["xgetbv"] = 1
        allowed["tzcnt"] = 1
        split("rep repz repe repnz repne lock cs ds es ss fs gs data16 addr16", names, " ")
        for (i in names) prefix[names[i]] = 1
        n = split(simd, names, " ")
        for (i = 1; i <= n; ++i) simdFile[names[i]] = 1
        function_ = "(before the first function)"
        file = "?"
        bad = 0
    }
    $2 == "F" { file = $3; function_ = $4; next }
    # The linker'"'"'s constructor and destructor lists: words in the code
    # section that nothing executes.
    function_ ~ /^_+[CD]TOR_LIST__$/ { next }
    {
        word = 3
        while (word < NF && ($word in prefix)) ++word
        mnemonic = $word
        used[mnemonic]++
        if (file in simdFile) { simdUsed[mnemonic]++; next }
        # A nop with an operand is the long nop, which the Pentium Pro brought.
        fine = (mnemonic in allowed) && !(mnemonic == "nop" && word < NF)
        if (!fine) {
            line = $0
            sub(/^[0-9a-f]+ I /, "", line)
            print "beyond the 386: " $1 ": " line "  in " function_ " (" file ")"
            ++bad
        }
    }
    END {
        list = ""
        for (m in used) if (!(m in simdUsed) || used[m] > simdUsed[m]) list = list " " m
        print "instructions outside the SIMD files:" list
        list = ""
        for (m in simdUsed) list = list " " m
        if (list != "") print "instructions of the SIMD files:" list
        if (bad > 0) { print bad " instructions beyond the 386"; exit 1 }
    }'
