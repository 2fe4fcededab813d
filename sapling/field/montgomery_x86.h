#pragma once

// Montgomery multiplication with MULX, ADCX and ADOX (BMI2 and ADX), and modular addition and
// subtraction using ADCX. In the multiplication each row runs its low halves through the
// overflow-flag carry chain and its high halves through the carry-flag chain, so the two additions
// of a column never wait on each other. Compilers don't emit ADCX/ADOX pairs, hence the assembly.
// Callers check hasMulxAdx() once and keep a portable path.
//
// The rows need the modulus' top limb to leave a spare bit (p < 2^(64n - 1)): then the running
// value stays below 2p and one extra word holds every intermediate sum, with no carry beyond it.
// The code is straight-line: its timing doesn't depend on the values.

#include <array>
#include <cstdint>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace sapling::detail {

// Asked of the processor itself (leaf 7, EBX): clang 14's __builtin_cpu_supports knows no "adx".
inline bool detectMulxAdx() {
#if defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    return (ebx & bit_BMI2) != 0 && (ebx & bit_ADX) != 0;
#else
    return false;
#endif
}

// Set once at start-up (code that runs earlier takes the portable path, which agrees); tests
// clear it to check the portable path on machines that have the instructions.
inline bool mulxAdxEnabled = detectMulxAdx();

inline bool hasMulxAdx() { return mulxAdxEnabled; }

// The assembly wants more registers than an unoptimised build leaves it (such a build keeps every
// operand's address in a register of its own): those builds take the portable path.
#if defined(__x86_64__) && defined(__OPTIMIZE__)
#define ZENTARA_MULX_ADX 1
#endif

#if defined(ZENTARA_MULX_ADX)

// acc[0..n] += x[0..n-1] * rdx (flags cleared first; mov leaves them alone), with acc[n] zero on entry; the register names rotate between rows.
#define ZENTARA_MONT_STEP(x, rl, rh) \
    "mulxq " x ", %[lo], %[hi]\n\t"   \
    "adoxq %[lo], %[" rl "]\n\t"      \
    "adcxq %[hi], %[" rh "]\n\t"

#define ZENTARA_MONT_ROW4(x0, x1, x2, x3, r0, r1, r2, r3, r4)                                                   \
    "xorl %k[lo], %k[lo]\n\t" ZENTARA_MONT_STEP(x0, r0, r1) ZENTARA_MONT_STEP(x1, r1, r2) ZENTARA_MONT_STEP(x2, r2, r3) \
        ZENTARA_MONT_STEP(x3, r3, r4) "movl $0, %k[lo]\n\t" "adoxq %[lo], %[" r4 "]\n\t"

#define ZENTARA_MONT_ROW6(x0, x1, x2, x3, x4, x5, r0, r1, r2, r3, r4, r5, r6)                                   \
    "xorl %k[lo], %k[lo]\n\t" ZENTARA_MONT_STEP(x0, r0, r1) ZENTARA_MONT_STEP(x1, r1, r2) ZENTARA_MONT_STEP(x2, r2, r3) \
        ZENTARA_MONT_STEP(x3, r3, r4) ZENTARA_MONT_STEP(x4, r4, r5) ZENTARA_MONT_STEP(x5, r5, r6)                   \
            "movl $0, %k[lo]\n\t" "adoxq %[lo], %[" r6 "]\n\t"

// One round: add a * b[i], then m * p with m chosen to clear the lowest word, which is then
// zero and becomes the next round's top word.
#define ZENTARA_MONT_ROUND4(b, r0, r1, r2, r3, r4)                                                          \
    "movq " b ", %%rdx\n\t" ZENTARA_MONT_ROW4("0(%[a])", "8(%[a])", "16(%[a])", "24(%[a])", r0, r1, r2, r3, r4) \
        "movq %[" r0 "], %%rdx\n\t"                                                                         \
        "imulq %[inv], %%rdx\n\t" ZENTARA_MONT_ROW4("%[p0]", "%[p1]", "%[p2]", "%[p3]", r0, r1, r2, r3, r4)

#define ZENTARA_MONT_ROUND6(b, r0, r1, r2, r3, r4, r5, r6)                                                       \
    "movq " b ", %%rdx\n\t" ZENTARA_MONT_ROW6("0(%[a])", "8(%[a])", "16(%[a])", "24(%[a])", "32(%[a])", "40(%[a])", \
                                             r0, r1, r2, r3, r4, r5, r6)                                       \
        "movq %[" r0 "], %%rdx\n\t"                                                                              \
        "imulq %[inv], %%rdx\n\t" ZENTARA_MONT_ROW6("%[p0]", "%[p1]", "%[p2]", "%[p3]", "%[p4]", "%[p5]", r0, r1, r2, \
                                                    r3, r4, r5, r6)

// a * b / 2^256 mod p, below 2p (the caller subtracts p once).
inline std::array<std::uint64_t, 4> montMulMulx4(
    const std::array<std::uint64_t, 4>& a, const std::array<std::uint64_t, 4>& b,
    const std::array<std::uint64_t, 4>& p, std::uint64_t inv) {
    std::uint64_t t0 = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0, lo, hi;
    asm(ZENTARA_MONT_ROUND4("0(%[b])", "t0", "t1", "t2", "t3", "t4")   //
        ZENTARA_MONT_ROUND4("8(%[b])", "t1", "t2", "t3", "t4", "t0")   //
        ZENTARA_MONT_ROUND4("16(%[b])", "t2", "t3", "t4", "t0", "t1")  //
        ZENTARA_MONT_ROUND4("24(%[b])", "t3", "t4", "t0", "t1", "t2")
        : [t0] "+&r"(t0), [t1] "+&r"(t1), [t2] "+&r"(t2), [t3] "+&r"(t3), [t4] "+&r"(t4), [lo] "=&r"(lo),
          [hi] "=&r"(hi)
        : [a] "r"(a.data()), [b] "r"(b.data()), [p0] "m"(p[0]), [p1] "m"(p[1]), [p2] "m"(p[2]), [p3] "m"(p[3]),
          [inv] "m"(inv), "m"(a), "m"(b)
        : "rdx", "cc");
    return {t4, t0, t1, t2};
}

// a * b / 2^384 mod p, below 2p.
inline std::array<std::uint64_t, 6> montMulMulx6(
    const std::array<std::uint64_t, 6>& a, const std::array<std::uint64_t, 6>& b,
    const std::array<std::uint64_t, 6>& p, std::uint64_t inv) {
    std::uint64_t t0 = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0, t6 = 0, lo, hi;
    asm(ZENTARA_MONT_ROUND6("0(%[b])", "t0", "t1", "t2", "t3", "t4", "t5", "t6")   //
        ZENTARA_MONT_ROUND6("8(%[b])", "t1", "t2", "t3", "t4", "t5", "t6", "t0")   //
        ZENTARA_MONT_ROUND6("16(%[b])", "t2", "t3", "t4", "t5", "t6", "t0", "t1")  //
        ZENTARA_MONT_ROUND6("24(%[b])", "t3", "t4", "t5", "t6", "t0", "t1", "t2")  //
        ZENTARA_MONT_ROUND6("32(%[b])", "t4", "t5", "t6", "t0", "t1", "t2", "t3")  //
        ZENTARA_MONT_ROUND6("40(%[b])", "t5", "t6", "t0", "t1", "t2", "t3", "t4")
        : [t0] "+&r"(t0), [t1] "+&r"(t1), [t2] "+&r"(t2), [t3] "+&r"(t3), [t4] "+&r"(t4), [t5] "+&r"(t5),
          [t6] "+&r"(t6), [lo] "=&r"(lo), [hi] "=&r"(hi)
        : [a] "r"(a.data()), [b] "r"(b.data()), [p0] "m"(p[0]), [p1] "m"(p[1]), [p2] "m"(p[2]), [p3] "m"(p[3]),
          [p4] "m"(p[4]), [p5] "m"(p[5]), [inv] "m"(inv), "m"(a), "m"(b)
        : "rdx", "cc");
    return {t6, t0, t1, t2, t3, t4};
}

// Modular addition and subtraction for a, b < p. The correction adds p (or nothing) picked by cmov
// under ZF, with ADCX carrying through CF alone, so no flag is saved in a byte register between
// the chains (what compilers emit for the masked form).
#define ZENTARA_FIX(i) "movl $0, %k[tmp]\n\t" "cmovnzq %[p" #i "], %[tmp]\n\t" "adcxq %[tmp], %[r" #i "]\n\t"
#define ZENTARA_CORRECT4 \
    "sbbq %[mask], %[mask]\n\t" "testq %[mask], %[mask]\n\t" ZENTARA_FIX(0) ZENTARA_FIX(1) ZENTARA_FIX(2) ZENTARA_FIX(3)
#define ZENTARA_CORRECT6 ZENTARA_CORRECT4 ZENTARA_FIX(4) ZENTARA_FIX(5)
#define ZENTARA_LOAD4 \
    "movq 0(%[a]), %[r0]\n\t" "movq 8(%[a]), %[r1]\n\t" "movq 16(%[a]), %[r2]\n\t" "movq 24(%[a]), %[r3]\n\t"
#define ZENTARA_LOAD6 ZENTARA_LOAD4 "movq 32(%[a]), %[r4]\n\t" "movq 40(%[a]), %[r5]\n\t"
#define ZENTARA_OPERANDS4 [r0] "=&r"(r[0]), [r1] "=&r"(r[1]), [r2] "=&r"(r[2]), [r3] "=&r"(r[3]), [mask] "=&r"(mask), \
    [tmp] "=&r"(tmp)
#define ZENTARA_OPERANDS6 ZENTARA_OPERANDS4, [r4] "=&r"(r[4]), [r5] "=&r"(r[5])
#define ZENTARA_INPUTS4 [a] "r"(a.data()), [b] "r"(b.data()), [p0] "m"(p[0]), [p1] "m"(p[1]), [p2] "m"(p[2]), \
    [p3] "m"(p[3]), "m"(a), "m"(b)
#define ZENTARA_INPUTS6 ZENTARA_INPUTS4, [p4] "m"(p[4]), [p5] "m"(p[5])

inline std::array<std::uint64_t, 4> addMod4(const std::array<std::uint64_t, 4>& a,
                                            const std::array<std::uint64_t, 4>& b,
                                            const std::array<std::uint64_t, 4>& p) {
    std::array<std::uint64_t, 4> r;
    std::uint64_t mask, tmp;
    asm(ZENTARA_LOAD4 "addq 0(%[b]), %[r0]\n\t" "adcq 8(%[b]), %[r1]\n\t" "adcq 16(%[b]), %[r2]\n\t"
        "adcq 24(%[b]), %[r3]\n\t" "subq %[p0], %[r0]\n\t" "sbbq %[p1], %[r1]\n\t" "sbbq %[p2], %[r2]\n\t"
        "sbbq %[p3], %[r3]\n\t" ZENTARA_CORRECT4
        : ZENTARA_OPERANDS4
        : ZENTARA_INPUTS4
        : "cc");
    return r;
}

inline std::array<std::uint64_t, 4> subMod4(const std::array<std::uint64_t, 4>& a,
                                            const std::array<std::uint64_t, 4>& b,
                                            const std::array<std::uint64_t, 4>& p) {
    std::array<std::uint64_t, 4> r;
    std::uint64_t mask, tmp;
    asm(ZENTARA_LOAD4 "subq 0(%[b]), %[r0]\n\t" "sbbq 8(%[b]), %[r1]\n\t" "sbbq 16(%[b]), %[r2]\n\t"
        "sbbq 24(%[b]), %[r3]\n\t" ZENTARA_CORRECT4
        : ZENTARA_OPERANDS4
        : ZENTARA_INPUTS4
        : "cc");
    return r;
}

inline std::array<std::uint64_t, 6> addMod6(const std::array<std::uint64_t, 6>& a,
                                            const std::array<std::uint64_t, 6>& b,
                                            const std::array<std::uint64_t, 6>& p) {
    std::array<std::uint64_t, 6> r;
    std::uint64_t mask, tmp;
    asm(ZENTARA_LOAD6 "addq 0(%[b]), %[r0]\n\t" "adcq 8(%[b]), %[r1]\n\t" "adcq 16(%[b]), %[r2]\n\t"
        "adcq 24(%[b]), %[r3]\n\t" "adcq 32(%[b]), %[r4]\n\t" "adcq 40(%[b]), %[r5]\n\t"
        "subq %[p0], %[r0]\n\t" "sbbq %[p1], %[r1]\n\t" "sbbq %[p2], %[r2]\n\t" "sbbq %[p3], %[r3]\n\t"
        "sbbq %[p4], %[r4]\n\t" "sbbq %[p5], %[r5]\n\t" ZENTARA_CORRECT6
        : ZENTARA_OPERANDS6
        : ZENTARA_INPUTS6
        : "cc");
    return r;
}

inline std::array<std::uint64_t, 6> subMod6(const std::array<std::uint64_t, 6>& a,
                                            const std::array<std::uint64_t, 6>& b,
                                            const std::array<std::uint64_t, 6>& p) {
    std::array<std::uint64_t, 6> r;
    std::uint64_t mask, tmp;
    asm(ZENTARA_LOAD6 "subq 0(%[b]), %[r0]\n\t" "sbbq 8(%[b]), %[r1]\n\t" "sbbq 16(%[b]), %[r2]\n\t"
        "sbbq 24(%[b]), %[r3]\n\t" "sbbq 32(%[b]), %[r4]\n\t" "sbbq 40(%[b]), %[r5]\n\t" ZENTARA_CORRECT6
        : ZENTARA_OPERANDS6
        : ZENTARA_INPUTS6
        : "cc");
    return r;
}

#undef ZENTARA_INPUTS6
#undef ZENTARA_INPUTS4
#undef ZENTARA_OPERANDS6
#undef ZENTARA_OPERANDS4
#undef ZENTARA_LOAD6
#undef ZENTARA_LOAD4
#undef ZENTARA_CORRECT6
#undef ZENTARA_CORRECT4
#undef ZENTARA_FIX

#undef ZENTARA_MONT_ROUND6
#undef ZENTARA_MONT_ROUND4
#undef ZENTARA_MONT_ROW6
#undef ZENTARA_MONT_ROW4
#undef ZENTARA_MONT_STEP

#endif

}  // namespace sapling::detail
