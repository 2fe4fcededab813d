// The curve_bench operations on blst, one thread, for a side-by-side figure. Built and run only by
// blst_compare.sh against blst's own sources; never part of the product.

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "blst.h"

// Times blst's field multiplications, pairings and G1 multi-scalar multiplication, and prints one
// line for an operation. main draws its inputs through randomG1, randomG2 and randomScalar, which
// share one generator state, so the order of those calls decides the inputs. A block finishes its
// setup, reads now, runs its loop, and passes the elapsed seconds and the iteration count to
// report, which scales them to the unit asked for. The clock is monotonic, so a change of the
// system's time does not bend a figure.
static double now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

// A xorshift generator with a fixed seed, so runs use the same inputs. The state must not be zero:
// shifts and xors would keep it zero for good.
static uint64_t state = 0x9e3779b97f4a7c15ULL;
static uint64_t next(void) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// A scalar below 2^254 < r, little-endian.
static void randomScalar(byte out[32]) {
    for (int i = 0; i < 32; ++i) out[i] = (byte)next();
    // Byte 31 is the most significant one; clearing its top two bits turns 0xff into 0x3f and
    // gives the bound above.
    out[31] &= 0x3f;
}

static void randomG1(blst_p1_affine* out) {
    byte s[32];
    randomScalar(s);
    blst_p1 p;
    // 256 is the scalar's length in bits, the whole of s.
    blst_p1_mult(&p, blst_p1_generator(), s, 256);
    blst_p1_to_affine(out, &p);
}

static void randomG2(blst_p2_affine* out) {
    byte s[32];
    randomScalar(s);
    blst_p2 p;
    blst_p2_mult(&p, blst_p2_generator(), s, 256);
    blst_p2_to_affine(out, &p);
}

static void report(const char* name, double seconds, long iterations, const char* unit) {
    double per = seconds / (double)iterations;
    // A unit other than "ns" or "us" is scaled as milliseconds. For example, 2.5 s over 500
    // iterations is 0.005 s each, printed as 5000.0 us.
    double scale = strcmp(unit, "ns") == 0 ? 1e9 : strcmp(unit, "us") == 0 ? 1e6 : 1e3;
    printf("%-34s %12.1f %s  (%ld iterations)\n", name, per * scale, unit, iterations);
}

int main(void) {
    blst_p1_affine p;
    blst_p2_affine q;
    randomG1(&p);
    randomG2(&q);

    {
        blst_fp a = p.x, b = p.y;
        long n = 5000000;
        double t = now();
        // Each product is an operand of the next, so the multiplications cannot overlap freely.
        for (long i = 0; i < n; ++i) blst_fp_mul(&a, &a, &b);
        report("Fq multiply", now() - t, n, "ns");
        // Reading the result keeps the loop from being optimised away.
        if (a.l[0] == 42) puts("");
    }
    {
        blst_fp12 f, g;
        blst_miller_loop(&f, &q, &p);
        g = f;
        long n = 100000;
        double t = now();
        for (long i = 0; i < n; ++i) blst_fp12_mul(&f, &f, &g);
        report("Fq12 multiply", now() - t, n, "ns");
    }
    {
        blst_fp12 f;
        long n = 500;
        double t = now();
        for (long i = 0; i < n; ++i) {
            blst_miller_loop(&f, &q, &p);
            blst_final_exp(&f, &f);
        }
        report("pairing", now() - t, n, "us");
    }
    {
        blst_p2_affine qs[3];
        blst_p1_affine ps[3];
        static blst_fp6 lines[3][68];
        for (int i = 0; i < 3; ++i) {
            randomG1(&ps[i]);
            randomG2(&qs[i]);
            // The lines are computed before the clock starts, so their cost stays out of the
            // figure.
            blst_precompute_lines(lines[i], &qs[i]);
        }
        blst_fp12 f, g;
        long n = 500;
        double t = now();
        for (long i = 0; i < n; ++i) {
            // The first term goes straight into f, so two multiplications join three terms, and
            // one final exponentiation serves them all.
            blst_miller_loop_lines(&f, lines[0], &ps[0]);
            for (int k = 1; k < 3; ++k) {
                blst_miller_loop_lines(&g, lines[k], &ps[k]);
                blst_fp12_mul(&f, &f, &g);
            }
            blst_final_exp(&f, &f);
        }
        report("3-term product, prepared G2", now() - t, n, "us");
    }
    {
        const size_t sizes[] = {1024, 16384, 131071};
        const size_t max = 131071;
        blst_p1* jac = malloc(max * sizeof(blst_p1));
        blst_p1_affine* bases = malloc(max * sizeof(blst_p1_affine));
        byte* scalars = malloc(max * 32);
        blst_p1 acc = *blst_p1_generator();
        for (size_t i = 0; i < max; ++i) {
            // The first step adds the generator G to itself, which is why the addition must also
            // handle doubling. Then acc is 2G and jac[0] is 4G; the next step gives 3G and 6G.
            blst_p1_add_or_double(&acc, &acc, blst_p1_generator());
            blst_p1_double(&jac[i], &acc);
            randomScalar(scalars + 32 * i);
        }
        // A NULL after the first pointer tells blst that the points follow one another in a single
        // array.
        const blst_p1* jacs[2] = {jac, NULL};
        blst_p1s_to_affine(bases, jacs, max);
        const blst_p1_affine* baseList[2] = {bases, NULL};
        const byte* scalarList[2] = {scalars, NULL};
        for (int s = 0; s < 3; ++s) {
            size_t n = sizes[s];
            limb_t* scratch = malloc(blst_p1s_mult_pippenger_scratch_sizeof(n));
            blst_p1 out;
            long iterations = n < 20000 ? 20 : 3;
            double t = now();
            // The scalars are below 2^254, so 255 bits lose nothing, and 255 bits round up to the
            // 32 bytes by which they are spaced.
            for (long i = 0; i < iterations; ++i) blst_p1s_mult_pippenger(&out, baseList, n, scalarList, 255, scratch);
            char name[64];
            snprintf(name, sizeof name, "G1 MSM n = %zu", n);
            report(name, now() - t, iterations, "ms");
            free(scratch);
        }
        free(jac);
        free(bases);
        free(scalars);
    }
    return 0;
}
