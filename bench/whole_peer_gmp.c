/* GMP as a whole process on the batch files: reads CONFIG.INI (line 2, the
 * places) and input.txt in the working folder, computes, writes output.txt as
 * Numelio does (temporary file, fdatasync, rename) and empties input.txt. Used
 * by run_batch_bench.sh. */
#include <fcntl.h>
#include <gmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char* slurp(const char* path, size_t* size) {
    int fd = open(path, O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) exit(1);
    /* One byte more than the file, for the terminating zero that the string functions rely on. */
    char* b = malloc((size_t)st.st_size + 1);
    size_t n = 0;
    ssize_t k;
    while ((k = read(fd, b + n, (size_t)st.st_size - n)) > 0) n += (size_t)k;
    b[n] = 0;
    close(fd);
    *size = n;
    return b;
}

/* The next CR LF line of *p, terminated in place. */
static char* line(char** p) {
    char* start = *p;
    char* end = strstr(start, "\r\n");
    /* Without a CR LF the rest of the text is the line, and *p moves to its end, so further calls
       return empty strings. */
    if (end == NULL) {
        *p = start + strlen(start);
        return start;
    }
    *end = 0;
    *p = end + 2;
    return start;
}

/* "iii,fff" into an integer; returns the count of fraction digits. */
static size_t readNumber(mpz_t out, char* text) {
    char* comma = strchr(text, ',');
    size_t scale = 0;
    if (comma != NULL) {
        scale = strlen(comma + 1);
        /* Closes the gap left by the comma, moving the final zero too: "12,345" becomes "12345"
           with scale 3. */
        memmove(comma, comma + 1, scale + 1);
    }
    /* mpz_set_str rejects an empty string, so an empty operand line is set to 0 here. */
    if (*text == 0) mpz_set_ui(out, 0);
    else mpz_set_str(out, text, 10);
    return scale;
}

/* Multiplies x by 10^digits, which adds that many fraction digits to its scale without changing
   the value it stands for. */
static void scaleUp(mpz_t x, size_t digits) {
    mpz_t p;
    mpz_init(p);
    mpz_ui_pow_ui(p, 10, digits);
    mpz_mul(x, x, p);
    mpz_clear(p);
}

int main(void) {
    size_t n;
    char* config = slurp("CONFIG.INI", &n);
    char* c = config;
    line(&c);
    const size_t places = (size_t)atol(line(&c));
    char* input = slurp("input.txt", &n);
    char* p = input;
    char* aText = line(&p);
    const char op = *line(&p);
    char* bText = line(&p);

    mpz_t a, b, r;
    mpz_inits(a, b, r, NULL);
    size_t fa = readNumber(a, aText), fb = readNumber(b, bText);
    /* f is the longer fraction, so f - fa and f - fb cannot wrap below zero. */
    size_t f = fa > fb ? fa : fb, scale = 0;
    switch (op) {
    case '+': scaleUp(a, f - fa); scaleUp(b, f - fb); mpz_add(r, a, b); scale = f; break;
    case '*':
        mpz_mul(r, a, b);
        scale = fa + fb;
        /* Cuts surplus digits without rounding: 1,25 * 0,5 is 625 at scale 3, and with 2 places
           becomes 62, written 0,62. */
        if (scale > places) {
            mpz_t d;
            mpz_init(d);
            mpz_ui_pow_ui(d, 10, scale - places);
            mpz_tdiv_q(r, r, d);
            scale = places;
        }
        break;
    /* The extra places on the dividend become the quotient's fraction: 7 / 2 with 2 places is 700
       / 2 = 350, written 3,50. */
    case '/': scaleUp(a, f - fa + places); scaleUp(b, f - fb); mpz_tdiv_q(r, a, b); scale = places; break;
    case 'r': scaleUp(a, 2 * places - fa); mpz_sqrt(r, a); scale = places; break;
    /* At a common scale the integer quotient needs no fraction: 7,5 and 2 become 75 and 20, giving
       3. The remainder below keeps that scale: 15, written 1,5. */
    case '\\': scaleUp(a, f - fa); scaleUp(b, f - fb); mpz_tdiv_q(r, a, b); scale = 0; break;
    default: scaleUp(a, f - fa); scaleUp(b, f - fb); mpz_tdiv_r(r, a, b); scale = f; break;
    }
    char* digits = mpz_get_str(NULL, 10, r);
    size_t len = strlen(digits);
    char* out = malloc(len + scale + 5);
    size_t o = 0;
    /* Too few digits for a whole part, so zeros fill the fraction: 5 at scale 3 becomes 0,005. */
    if (len <= scale) {
        out[o++] = '0';
        out[o++] = ',';
        memset(out + o, '0', scale - len);
        o += scale - len;
        memcpy(out + o, digits, len);
        o += len;
    } else {
        memcpy(out, digits, len - scale);
        o = len - scale;
        out[o++] = ',';
        memcpy(out + o, digits + len - scale, scale);
        o += scale;
        /* A whole result still gets a fraction digit, as in 12,0. */
        if (scale == 0) out[o++] = '0';
    }
    out[o++] = '\r';
    out[o++] = '\n';
    int fd = open(".output.txt.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    /* The data is synced before the rename, so output.txt does not appear under its name half
       written. The input is emptied last, and a failure before that leaves it in place. */
    if (fd < 0 || write(fd, out, o) != (ssize_t)o || fdatasync(fd) != 0 || close(fd) != 0) return 1;
    if (rename(".output.txt.tmp", "output.txt") != 0 || truncate("input.txt", 0) != 0) return 1;
    return 0;
}
