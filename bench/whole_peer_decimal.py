#!/usr/bin/python3
"""Python's decimal module as a whole process on the batch files: reads
CONFIG.INI (line 2, the places) and input.txt in the working folder, computes,
writes output.txt as Numelio does (temporary file, fdatasync, rename) and
empties input.txt. Used by run_batch_bench.sh."""

import decimal
import os
from decimal import Decimal


def context(prec):
    return decimal.Context(prec=prec, rounding=decimal.ROUND_DOWN,
                           Emax=decimal.MAX_EMAX, Emin=decimal.MIN_EMIN)


def cut(x, places, prec):
    return x.quantize(Decimal(1).scaleb(-places), rounding=decimal.ROUND_DOWN, context=context(prec))


def digits(text):
    i, _, f = text.partition(',')
    return len(i), len(f)


def main():
    with open('CONFIG.INI', 'rb') as f:
        places = int(f.read().split(b'\r\n')[1])
    with open('input.txt', 'rb') as f:
        lines = f.read().decode('cp1252').split('\r\n')
    a_text, op, b_text = lines[0], lines[1][:1], lines[2]
    ia, fa = digits(a_text)
    ib, fb = digits(b_text)
    a = Decimal(a_text.replace(',', '.'))
    b = Decimal(b_text.replace(',', '.')) if b_text else Decimal(0)
    if op == '+':
        prec = max(ia, ib) + max(fa, fb) + 2
        r = context(prec).add(a, b)
    elif op == '*':
        prec = ia + fa + ib + fb + 2
        r = context(prec).multiply(a, b)
        if -r.as_tuple().exponent > places:
            r = cut(r, places, prec)
    elif op == '/':
        prec = max(ia - ib, 0) + 2 + places
        r = cut(context(prec).divide(a, b), places, prec)
    elif op in 'rR':
        prec = ia // 2 + 2 + places + 8
        r = cut(context(prec).sqrt(a), places, prec)
    else:
        prec = max(ia + fa, ib + fb) + 2
        q, m = context(prec).divmod(a, b)
        r = q if op == '\\' else m
    text = format(r, 'f').replace('.', ',') + '\r\n'
    fd = os.open('.output.txt.tmp', os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o666)
    os.write(fd, text.encode('cp1252'))
    os.fdatasync(fd)
    os.close(fd)
    os.rename('.output.txt.tmp', 'output.txt')
    os.truncate('input.txt', 0)


main()
