/*
 * Computes on digit text with the comma taken out. The operations split each magnitude, line up
 * the fractions or count their digits, run the whole-number digits_ functions, and let normalise
 * put the comma back, cut and trim; the sign goes on last. Whole numbers are strings with the
 * highest digit first, and zero is tested as the text "0". The remainder and the square root reuse
 * the other operations with the same places, so their intermediate products are cut too.
 */
#include "reference_operations.hpp"

#include <algorithm>
#include <vector>

namespace numelio::engine::reference {

namespace {

// Keeps at least one digit: "007" gives "7", while "000" and an empty string give "0", which lets
// callers test for zero by text.
std::string strip_leading(std::string s) {
    const auto first = s.find_first_not_of('0');
    return first == std::string::npos ? "0" : s.substr(first);
}

int digit_at(const std::string& s, std::size_t from_right) {
    return from_right < s.size() ? s[s.size() - 1 - from_right] - '0' : 0;
}

struct Split {
    std::string integer, fraction;
};

Split split(std::string_view magnitude) {
    const auto comma = magnitude.find(',');
    return {std::string(magnitude.substr(0, comma)), std::string(magnitude.substr(comma + 1))};
}

// The normalisation: separator before the last `f` digits, fraction cut after
// `places` digits, leading integer and trailing fraction zeros removed.
std::string normalise(std::string digits, std::size_t f, unsigned places) {
    // Padding guarantees an integer digit: "5" with f = 2 becomes "005" and ends as "0,05".
    if (digits.size() < f + 1) digits.insert(0, f + 1 - digits.size(), '0');
    std::string integer = strip_leading(digits.substr(0, digits.size() - f));
    // The cut comes before the trim because it can uncover zeros: fraction 2003 at 3 places is
    // 200, then 2.
    std::string fraction = digits.substr(digits.size() - f).substr(0, places);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return integer + "," + (fraction.empty() ? "0" : fraction);
}

std::string signed_text(const std::string& sign, const std::string& magnitude) {
    return magnitude == "0,0" ? magnitude : sign + magnitude;  // zero is unsigned
}

// OpSomar's steps 2-4 after the signs are known.
OpResult sum_with_signs(const std::string& sA, std::string_view A, const std::string& sB,
                        std::string_view B, unsigned places) {
    Split a = split(A), b = split(B);
    // Filling both fractions to f digits puts the numbers on one scale: 1,5 and 0,25 become 150
    // and 025, and their sum 175 returns as 1,75.
    const std::size_t f = std::max(a.fraction.size(), b.fraction.size());
    std::string digitsA = a.integer + a.fraction + std::string(f - a.fraction.size(), '0');
    std::string db = b.integer + b.fraction + std::string(f - b.fraction.size(), '0');
    std::string sign, digits;
    if (sA == sB) {
        sign = sA;
        digits = digits_add(digitsA, db);
    } else {
        const int order = digits_cmp(digitsA, db);
        if (order == 0) return {"0,0", false};
        sign = order > 0 ? sA : sB;
        digits = order > 0 ? digits_sub(digitsA, db) : digits_sub(db, digitsA);
    }
    return {signed_text(sign, normalise(digits, f, places)), false};
}

struct LongDivision {
    std::string q, g;  // integer and fraction digits
};

// The digit step: the largest d (9 down to 1) with d * b <= p, else 0.
int digit_step(std::string& p, const std::string& b) {
    if (digits_cmp(p, b) < 0) return 0;
    for (int d = 9; d >= 1; --d) {
        std::string t = digits_mul(b, std::to_string(d));
        if (digits_cmp(p, t) >= 0) {
            p = digits_sub(p, t);
            return d;
        }
    }
    return 0;
}

// Needs b above zero. The remainder p is below b before each new digit, so ten times p plus that
// digit stays under ten times b and one quotient digit is enough. For 1 by 8 with three fraction
// digits, q is 0 and g is 125.
LongDivision long_division(const std::string& a, const std::string& b, unsigned fraction_digits) {
    LongDivision out;
    std::string p = "0";
    for (char digit : a) {
        p = strip_leading(p + digit);
        out.q.push_back(char('0' + digit_step(p, b)));
    }
    // A zero remainder ends the fraction early, so g may be shorter than asked, and its own size
    // must be used to place the comma.
    while (p != "0" && out.g.size() < fraction_digits) {
        p = strip_leading(p + "0");
        out.g.push_back(char('0' + digit_step(p, b)));
    }
    return out;
}

struct Scaled {
    std::string a, b;
};

// Both numbers grow by the same power of ten, which leaves the quotient unchanged: 1,5 and 0,25
// become 150 and 25.
Scaled scale(std::string_view A, std::string_view B) {
    Split a = split(A), b = split(B);
    const std::size_t f = std::max(a.fraction.size(), b.fraction.size());
    return {strip_leading(a.integer + a.fraction + std::string(f - a.fraction.size(), '0')),
            strip_leading(b.integer + b.fraction + std::string(f - b.fraction.size(), '0'))};
}

std::string product_sign(std::string_view sA, std::string_view sB) { return sA != sB ? "-" : ""; }

std::string canonical(const std::string& r) {
    const auto comma = r.find(',');
    if (comma == std::string::npos) return strip_leading(r) + ",0";
    return normalise(r.substr(0, comma) + r.substr(comma + 1), r.size() - comma - 1, ~0u);
}

}  // namespace

std::string digits_add(const std::string& a, const std::string& b) {
    std::string out;
    int carry = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        int s = digit_at(a, i) + digit_at(b, i) + carry;
        out.push_back(char('0' + s % 10));
        carry = s / 10;
    }
    std::reverse(out.begin(), out.end());
    return strip_leading(out);
}

std::string digits_sub(const std::string& a, const std::string& b) {
    std::string out;
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int d = digit_at(a, i) - digit_at(b, i) - borrow;
        // A negative digit borrows ten from the next: in 52 - 7, 2 - 7 gives 5 and a borrow, then
        // 5 - 0 - 1 gives 4.
        borrow = d < 0;
        out.push_back(char('0' + (d + 10) % 10));
    }
    std::reverse(out.begin(), out.end());
    return strip_leading(out);
}

std::string digits_mul(const std::string& a, const std::string& b) {
    // Columns gather plain sums and are carried in a second pass: 12 by 34 gives 8, 10 and 3 from
    // the right, hence 408.
    std::vector<int> column(a.size() + b.size() + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) column[i + j] += digit_at(a, i) * digit_at(b, j);
    std::string out;
    long carry = 0;
    for (int c : column) {
        long s = c + carry;
        out.push_back(char('0' + s % 10));
        carry = s / 10;
    }
    for (; carry; carry /= 10) out.push_back(char('0' + carry % 10));
    std::reverse(out.begin(), out.end());
    return strip_leading(out);
}

int digits_cmp(const std::string& a0, const std::string& b0) {
    const std::string a = strip_leading(a0), b = strip_leading(b0);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // With equal lengths and no leading zeros, text order is numeric order.
    return a < b ? -1 : (a == b ? 0 : 1);
}

OpResult add(std::string_view sA, std::string_view A, std::string_view sB, std::string_view B,
               unsigned places) {
    return sum_with_signs(std::string(sA), A, std::string(sB), B, places);
}

OpResult subtract(std::string_view sA, std::string_view A, std::string_view sB, std::string_view B,
                  unsigned places) {
    return sum_with_signs(std::string(sA), A, sB == "-" ? "" : "-", B, places);
}

OpResult multiply(std::string_view sA, std::string_view A, std::string_view sB,
                     std::string_view B, unsigned places) {
    Split a = split(A), b = split(B);
    std::string digits = digits_mul(a.integer + a.fraction, b.integer + b.fraction);
    // Fraction lengths add up: 1,5 by 0,25 is 15 by 025, giving 375 with k = 3, so 0,375.
    const std::size_t k = a.fraction.size() + b.fraction.size();
    return {signed_text(product_sign(sA, sB), normalise(digits, k, places)), false};
}

OpResult dividir(std::string_view sA, std::string_view A, std::string_view sB, std::string_view B,
                 unsigned places) {
    Scaled s = scale(A, B);
    // The divisor is tested first, so zero by zero takes this return as well.
    if (s.b == "0") return {"0,0", true};
    if (s.a == "0") return {"0,0", false};
    LongDivision d = long_division(s.a, s.b, places);
    return {signed_text(product_sign(sA, sB), normalise(d.q + d.g, d.g.size(), places)), false};
}

OpResult div(std::string_view sA, std::string_view A, std::string_view sB, std::string_view B,
             unsigned places) {
    Scaled s = scale(A, B);
    if (s.b == "0") return {"0,0", true};
    if (s.a == "0") return {"0,0", false};
    LongDivision d = long_division(s.a, s.b, 0);
    return {signed_text(product_sign(sA, sB), normalise(d.q, 0, places)), false};
}

OpResult rest(std::string_view sA, std::string_view A, std::string_view sB, std::string_view B,
               unsigned places) {
    // For 7,5 by 2,0 at one place the quotient is 3,0, the product 6,0 and the result 1,5; signs
    // wait until the end.
    std::string q = div("", A, "", B, places).value;
    std::string p = multiply("", q, "", B, places).value;
    std::string r = subtract("", A, "", p, places).value;
    return {signed_text(product_sign(sA, sB), r), false};
}

OpResult square_root(std::string_view sA, std::string_view A, unsigned places) {
    if (sA == "-" || A == "0,0") return {"0,0", true};
    Split a = split(A);
    // Pairs are counted outwards from the comma, so 144 needs a zero in front to give 01 and 44; a
    // lone last fraction digit is filled on the right, 5 to 50.
    if (a.integer.size() % 2 == 1) a.integer = std::string(1, '0') + a.integer;
    std::size_t integer_pairs = a.integer.size() / 2, next_pair = 0;
    auto pair = [&](std::size_t k) -> std::string {
        if (k < integer_pairs) return a.integer.substr(2 * k, 2);
        std::size_t at = 2 * (k - integer_pairs);
        std::string two = at < a.fraction.size() ? a.fraction.substr(at, 2) : "00";
        return two.size() == 1 ? two + "0" : two;
    };
    // Square and difference are both cut to the given places, so 4,001 at 2 places already stops
    // at root 2.
    auto exact = [&](const std::string& root) {
        std::string r = canonical(root);
        std::string square = multiply("", r, "", r, places).value;
        return subtract("", A, "", square, places).value == "0,0";
    };
    const int first = std::stoi(pair(next_pair++));
    int x = 0;
    while ((x + 1) * (x + 1) <= first) ++x;
    std::string c = std::to_string(first - x * x);
    std::string root = std::to_string(x), p = root;
    unsigned i = 0;
    bool stop = exact(root);
    // Here i counts fraction digits only, so the limit on places does not shorten the integer
    // part.
    while (!stop && (next_pair < integer_pairs || i < places)) {
        if (next_pair == integer_pairs) root += ",";
        const std::string current = strip_leading(c + pair(next_pair++));
        const std::string twice = digits_mul(p, "2");
        int trial = 0;
        // Seeks the largest d with (20 p + d) d <= current. Zero passes, so trial - 1 is never
        // negative; c is at most 2 p, so 10 fails. For the root of 2,0, current is first 100: 24
        // by 4 is 96 and 25 by 5 is 125, so d = 4 and c = 4.
        while (digits_cmp(current, digits_mul(twice + char('0' + trial), std::to_string(trial))) >= 0)
            ++trial;
        const int d = trial - 1;
        c = digits_sub(current, digits_mul(twice + char('0' + d), std::to_string(d)));
        root.push_back(char('0' + d));
        p.push_back(char('0' + d));
        if (root.find(',') != std::string::npos) ++i;
        stop = exact(root);
    }
    return {canonical(root), false};
}

}  // namespace numelio::engine::reference
