#!/usr/bin/env python3
"""Python's decimal module (libmpdec) on the engine benchmark's workloads.

numelio_bench writes each workload as <dir>/<id>.in (kind, casasD, operand A,
operand B, with ',' as separator) and starts this script once:

    python3 peer_decimal.py <dir> W1 W2 ...

Each workload is timed inside this process with time.perf_counter, from the
operands' text to the results' text: Decimal(text), the operation in a context
with rounding ROUND_DOWN and an unbounded exponent range, then format(x, 'f').
The script prints one line per workload, "RESULT <id> <median ms> <runs>", and
writes the results to <dir>/<id>.decimal.out for numelio_bench to check.
"""

import decimal
import statistics
import sys
import time
from decimal import Decimal


def context(prec):
    return decimal.Context(prec=prec, rounding=decimal.ROUND_DOWN,
                           Emax=decimal.MAX_EMAX, Emin=decimal.MIN_EMIN,
                           traps=[decimal.InvalidOperation, decimal.DivisionByZero,
                                  decimal.Overflow])


def integer_digits(text):
    return len(text.split(',')[0])


def total_digits(text):
    return len(text) - 1


def cut(x, places, prec):
    """x cut (towards zero) to `places` fraction digits."""
    return x.quantize(Decimal(1).scaleb(-places), rounding=decimal.ROUND_DOWN,
                      context=context(prec))


def quotient(a_text, b_text, places):
    prec = max(integer_digits(a_text) - integer_digits(b_text), 0) + 2 + places
    a = Decimal(a_text.replace(',', '.'))
    b = Decimal(b_text.replace(',', '.'))
    q = context(prec).divide(a, b)
    return [format(cut(q, places, prec), 'f')]


def root(a_text, _b_text, places):
    # Decimal.sqrt rounds half-even whatever the context says: take eight guard
    # digits, then cut. (numelio_bench checks the digits against GMP.)
    prec = integer_digits(a_text) // 2 + 2 + places + 8
    a = Decimal(a_text.replace(',', '.'))
    r = context(prec).sqrt(a)
    return [format(cut(r, places, prec), 'f')]


def product(a_text, b_text, places):
    prec = total_digits(a_text) + total_digits(b_text) + 2
    a = Decimal(a_text.replace(',', '.'))
    b = Decimal(b_text.replace(',', '.'))
    p = context(prec).multiply(a, b)
    if -p.as_tuple().exponent > places:
        p = cut(p, places, prec)
    return [format(p, 'f')]


def total(a_text, b_text, _places):
    prec = max(total_digits(a_text), total_digits(b_text)) + 2
    a = Decimal(a_text.replace(',', '.'))
    b = Decimal(b_text.replace(',', '.'))
    return [format(context(prec).add(a, b), 'f')]


def quotient_and_remainder(a_text, b_text, _places):
    prec = max(total_digits(a_text), total_digits(b_text)) + 2
    a = Decimal(a_text.replace(',', '.'))
    b = Decimal(b_text.replace(',', '.'))
    q, r = context(prec).divmod(a, b)
    return [format(q, 'f'), format(r, 'f')]


KINDS = {
    'quotient': quotient,
    'root': root,
    'product': product,
    'sum': total,
    'divmod': quotient_and_remainder,
}


def runs_for(first_ms):
    """The same repetition policy as numelio_bench."""
    if first_ms < 100:
        return 11
    if first_ms < 1000:
        return 7
    if first_ms < 5000:
        return 5
    if first_ms < 20000:
        return 3
    return 1


def main():
    folder, ids = sys.argv[1], sys.argv[2:]
    print(f"INFO Python {sys.version.split()[0]}, libmpdec {decimal.__libmpdec_version__}",
          flush=True)
    for wid in ids:
        with open(f"{folder}/{wid}.in", encoding='ascii') as f:
            kind, places, a_text, b_text = (f.read().split('\n') + ['', '', '', ''])[:4]
        run = KINDS[kind]
        places = int(places)
        times = []
        result = None
        while True:
            start = time.perf_counter()
            result = run(a_text, b_text, places)
            times.append((time.perf_counter() - start) * 1000.0)
            if len(times) >= runs_for(times[0]):
                break
        with open(f"{folder}/{wid}.decimal.out", 'w', encoding='ascii') as f:
            f.write('\n'.join(result) + '\n')
        print(f"RESULT {wid} {statistics.median(times):.3f} {len(times)}", flush=True)


if __name__ == '__main__':
    main()
