// Per-expression cost of the evaluator and of the number text.
//
// The "Mix" benchmarks run a fixed set of expressions of every form, weighted
// roughly as the synthetic documents of gendoc.py use them; "per_expr" is
// the time for one expression.  EvalAndText mirrors what the scanner does for
// one expression: evaluate it, then turn the shown register into text with the
// digits that the decimals tail asked for (truncated when the tail was ',').

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "calc/numtext.h"
#include "calc/qovfkt.h"
#include "calc/valuetext.h"
#include "common/state.h"

namespace {

struct Expr {
    const char* text;
    int len;
};

std::vector<Expr> make(std::initializer_list<const char*> texts) {
    std::vector<Expr> v;
    for (const char* t : texts) v.push_back({t, static_cast<int>(std::strlen(t))});
    return v;
}

// One expression of each kind the documents hold, in about their proportions.
const std::vector<Expr> kMix = make({
    "5:2.5>",          "12:-13.75>.2",      "171:0.25>",        "105:1.5E2=",
    "40:7.5=",         "250:>",             "31:>.3",           "1:2:+=3:>.2",
    "12:130:-=250:>",  "7:181:*=260:>,2",   "150:12:/=300:>",   "8:175:^=301:>.4",
    "12: 130:+= 250:>", "60:71:*=270:",     "14:+120:=>",       "*62:181:=>.1",
    "33:44:/=>,3",     "3:sin=>,3",         "44:ln=210:>",      "180:asin=211:>.5",
    "120:atan=212:",   "175:exp=>",         "20:log=213:>,1",   "130:cos=214:>",
});

const std::vector<Expr> kLiteral = make({"5:2.5>", "12:-13.75>.2", "105:1.5E2=", "40:7.5="});
const std::vector<Expr> kShow = make({"250:>", "31:>.3", "399:>,2", "7:>"});
const std::vector<Expr> kBinop =
    make({"1:2:+=3:>.2", "12:130:-=250:>", "7:181:*=260:>,2", "150:12:/=300:>"});
const std::vector<Expr> kShortBinop = make({"14:+120:=>", "*62:181:=>.1", "33:44:/=>,3", "1:2:*=>"});
const std::vector<Expr> kFunction =
    make({"3:sin=>,3", "44:ln=210:>", "180:asin=211:>.5", "20:log=213:>,1"});

// Every register these expressions read holds a sensible non-zero value:
// 0..99 positive, 100..169 of either sign, 170..199 within (-1, 1).
void fill_registers() {
    for (int r = 0; r < nregisters; ++r) {
        if (r < 100)
            qovout[r] = 1.5 + r * 7.25;
        else if (r < 170)
            qovout[r] = (r % 2 ? -1.0 : 1.0) * (0.5 + (r - 100) * 13.5);
        else if (r < 200)
            qovout[r] = (r % 2 ? -1.0 : 1.0) * (0.01 + (r - 170) * 0.032);
        else
            qovout[r] = 0.0;
    }
}

Bank bank() { return Bank{qovout, regset, unread, &qovnames}; }

void set_counter(benchmark::State& state, std::size_t n) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
    // Seconds per expression (printed as, say, 85.2ns).
    state.counters["per_expr"] = benchmark::Counter(
        static_cast<double>(n),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Eval(benchmark::State& state, const std::vector<Expr>* exprs) {
    fill_registers();
    for (auto _ : state) {
        for (const Expr& e : *exprs) benchmark::DoNotOptimize(qovfkt(std::string_view(e.text, static_cast<size_t>(e.len)), bank()));
    }
    set_counter(state, exprs->size());
}

// with_log: also the six-digit number of the expression's log line, for the
// expressions that show a register (the others log their computed value,
// which these benchmarks leave out).
void BM_EvalAndText(benchmark::State& state, const std::vector<Expr>* exprs, bool with_log) {
    fill_registers();
    char out[numtextmax];
    char logfield[numtextmax];
    for (auto _ : state) {
        for (const Expr& e : *exprs) {
            Qovresult q = qovfkt(std::string_view(e.text, static_cast<size_t>(e.len)), bank());
            int r = q.shown;
            if (r >= 0) {
                if (with_log) benchmark::DoNotOptimize(numtext(logfield, qovout[r], 6));
                benchmark::DoNotOptimize(valuetext(out, qovout[r], codedisplay(q.pointposition)));
            }
        }
        benchmark::ClobberMemory();
    }
    set_counter(state, exprs->size());
}

// Values as the documents show them: magnitudes from 1e-3 to 1e6, both signs,
// with 0 to 8 digits.
void BM_NumText(benchmark::State& state) {
    std::vector<double> values;
    std::vector<int> digits;
    double v = 0.001234;
    for (int i = 0; i < 64; ++i) {
        values.push_back((i % 3 == 0 ? -v : v));
        digits.push_back(i % 9 == 0 ? 0 : (i % 4 == 0 ? 5 : 2));
        v *= (i % 2 ? 1.7 : 1.37);
        if (v > 1e6) v = 0.00321;
    }
    char out[numtextmax];
    for (auto _ : state) {
        for (std::size_t i = 0; i < values.size(); ++i)
            benchmark::DoNotOptimize(numtext(out, values[i], digits[i]));
        benchmark::ClobberMemory();
    }
    set_counter(state, values.size());
}

}  // namespace

BENCHMARK_CAPTURE(BM_EvalAndText, mix, &kMix, false);
BENCHMARK_CAPTURE(BM_EvalAndText, mix_with_log, &kMix, true);
BENCHMARK_CAPTURE(BM_Eval, mix, &kMix);
BENCHMARK(BM_NumText);
BENCHMARK_CAPTURE(BM_Eval, literal, &kLiteral);
BENCHMARK_CAPTURE(BM_Eval, show, &kShow);
BENCHMARK_CAPTURE(BM_Eval, binop_target, &kBinop);
BENCHMARK_CAPTURE(BM_Eval, binop_default, &kShortBinop);
BENCHMARK_CAPTURE(BM_Eval, function, &kFunction);

BENCHMARK_MAIN();
