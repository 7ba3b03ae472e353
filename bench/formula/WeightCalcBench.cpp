// Typical weight formulas (arithmetic, power, functions; 10 to 200 characters) evaluated the
// way the weight calculation calls the export: each call parses and evaluates anew. muparser
// gets the same formulas in its own syntax and parses each anew too (SetExpr then Eval) on one
// parser object, which is kept: building it per call would measure its set-up, not its parser.

#include "QuarnWeightCalc.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Formula
{
    const char *ours;
    const char *muparser;
};

const std::vector<Formula> kFormulas = {
    { "125*8*7.85", "125*8*7.85" },
    { "20*30*100*7.85/1000", "20*30*100*7.85/1000" },
    { "(25/2)^2*PI*100*7.85/1000", "(25/2)^2*_pi*100*7.85/1000" },
    { "((40/2)^2-(20/2)^2)*PI*50*2.7/1000", "((40/2)^2-(20/2)^2)*_pi*50*2.7/1000" },
    { "(100*50-(100-2*5)*(50-2*5))*1000*7.85/1000000", "(100*50-(100-2*5)*(50-2*5))*1000*7.85/1000000" },
    { "SQRT(30^2+40^2)*10*20*2.7/1000", "sqrt(30^2+40^2)*10*20*2.7/1000" },
    { "(60*40*20-PI*(10/2)^2*20*4)*7.85/1000", "(60*40*20-_pi*(10/2)^2*20*4)*7.85/1000" },
    { "MAX(10,20)*MIN(30,40)*100*7.85/1000+ABS(-5)", "max(10,20)*min(30,40)*100*7.85/1000+abs(-5)" },
    { "(50*SIN(30*PI/180)+50*COS(30*PI/180))*20*10*2.7/1000",
        "(50*sin(30*_pi/180)+50*cos(30*_pi/180))*20*10*2.7/1000" },
    { "(32.5*2+12.5)*(150-2*6)*6*7.85/1000+SUM(1.2,3.4,5.6)*0.5",
        "(32.5*2+12.5)*(150-2*6)*6*7.85/1000+sum(1.2,3.4,5.6)*0.5" },
    { "(120*80*25-((120-2*10)*(80-2*10)*15)-PI*(12/2)^2*25*4)*7.85/1000+SQRT(120^2+80^2)*3*2*7.85/1000"
      "+AVERAGE(1.5,2.5,3.5)*EXP(0.5)*LOG10(100)/10-ATAN(1)*4/PI+LOG(EXP(2))*(45.5-12.25)/3",
        "(120*80*25-((120-2*10)*(80-2*10)*15)-_pi*(12/2)^2*25*4)*7.85/1000+sqrt(120^2+80^2)*3*2*7.85/1000"
        "+avg(1.5,2.5,3.5)*exp(0.5)*log10(100)/10-atan(1)*4/_pi+ln(exp(2))*(45.5-12.25)/3" },
    { "(200*150*12-4*PI*(8.5/2)^2*12)*2.7/1000+(200+150)*2*1.5*12*7.85/1000000",
        "(200*150*12-4*_pi*(8.5/2)^2*12)*2.7/1000+(200+150)*2*1.5*12*7.85/1000000" },
};

// Both sides must compute the same values, or the comparison means nothing.
bool sameResults()
{
    mu::Parser parser;
    for (const Formula &f : kFormulas) {
        parser.SetExpr(f.muparser);
        const double theirs = parser.Eval();
        const double ours = Quarn_WeightCalc(f.ours);
        if (std::fabs(ours - theirs) > 1e-9 * std::fmax(1.0, std::fabs(theirs))) {
            std::fprintf(stderr, "different results for %s: %.17g against %.17g\n", f.ours, ours, theirs);
            return false;
        }
    }
    return true;
}

void BM_QuarnWeightCalc(benchmark::State &state)
{
    for (auto _ : state) {
        for (const Formula &f : kFormulas)
            benchmark::DoNotOptimize(Quarn_WeightCalc(f.ours));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kFormulas.size()));
}
BENCHMARK(BM_QuarnWeightCalc);

void BM_MuParser(benchmark::State &state)
{
    mu::Parser parser;
    for (auto _ : state) {
        for (const Formula &f : kFormulas) {
            parser.SetExpr(f.muparser);
            benchmark::DoNotOptimize(parser.Eval());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kFormulas.size()));
}
BENCHMARK(BM_MuParser);

} // namespace

int main(int argc, char **argv)
{
    if (!sameResults())
        return EXIT_FAILURE;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
