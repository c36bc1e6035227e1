// Runs every benchmark, then prints how the engine compares with the bare
// libraries doing the same work, and what the shipped scenes cost per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "AnchorBench.h"
#include "BenchSupport.h"
#include "LoadMemory.h"

namespace {

// One benchmark's figures as the tables below read them: the time is in seconds whatever unit the
// benchmark prints in, and the counters keep the names the benchmark gave them.
struct Result {
    double seconds = 0;  // real time per iteration
    std::map<std::string, double> counters;
};

// The name without the "/min_time:...", "/iterations:..." or "/repeats:..." that the run options
// add.
std::string BaseName(std::string name) {
    // The cut takes the option and all that follows it, so "Draw/A/iterations:1" becomes "Draw/A".
    // A name without these options, such as "RawBox2D/100", is left as it is, and the tables can
    // look it up by name and argument alone.
    for (const char* option : {"/min_time:", "/iterations:", "/repeats:"}) {
        size_t at = name.find(option);
        if (at != std::string::npos) name.erase(at);
    }
    return name;
}

// Prints runs as the stock console reporter does and also keeps their figures in a map, so that
// the tables can set one benchmark against another after the whole run.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A failed run has no figures worth keeping, and zero iterations would make the
            // division below meaningless. Such a benchmark stays out of the map, and the tables
            // see it as not run.
            if (run.error_occurred || run.iterations == 0) continue;
            // Repeated benchmarks report their median; the others their one run.
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Mean, deviation and other aggregates are dropped. The single runs of a repeated
            // benchmark do get in, but under the same key as their median, which the library
            // reports after them and which therefore replaces them.
            if (run.run_type != Run::RT_Iteration && !median) continue;
            // The full name of an aggregate ends in "_median", so the median takes its key from
            // run_name, which lacks that ending.
            Result& r = results[BaseName(median ? run.run_name.str() : run.benchmark_name())];
            // The library hands over the time summed over the iterations, so 0.5 s over 100
            // iterations is stored as 0.005.
            r.seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
        }
        // The base class does the console printing; without this call the run would show no
        // results until the summary.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Result> results;
};

// Null means the benchmark has no stored result, for example because a filter left it out. The
// pointer leads into the reporter's map and is good for as long as the reporter lives and the
// entry stays.
const Result* Find(const CollectingReporter& r, const std::string& name) {
    auto it = r.results.find(name);
    return it == r.results.end() ? nullptr : &it->second;
}

void Ratio(const CollectingReporter& r, const std::string& label, const std::string& engine,
           const std::string& raw) {
    const Result* a = Find(r, engine);
    const Result* b = Find(r, raw);
    // A row needs both sides, so a filtered run leaves it out. The test for zero protects the
    // division: 12 ms against 10 ms prints x1.20.
    if (!a || !b || b->seconds <= 0) return;
    std::printf("  %-44s %10.3f ms %10.3f ms   x%.2f\n", label.c_str(), a->seconds * 1e3,
                b->seconds * 1e3, a->seconds / b->seconds);
}

void PrintSummary(const CollectingReporter& r) {
    std::printf("\nEngine against the bare libraries (time per iteration; ratio = engine / raw)\n");
    std::printf("  %-44s %13s %13s   %s\n", "", "engine", "raw", "ratio");
    // These sizes have to match the arguments the benchmarks were registered with, since a size
    // without a result prints no row.
    for (int n : {100, 1000, 10000}) {
        // Appended rather than "literal" + string: GCC 12 at -O3 warns falsely on the latter
        // (-Wrestrict).
        std::string count = std::to_string(n);
        std::string arg = std::string("/").append(count);
        std::string label = std::string("60 steps, ").append(count).append(" bodies, ");
        // Both rows of a size divide by the same RawBox2D result, so their ratios can be compared
        // with each other directly.
        Ratio(r, label + "components", std::string("ComponentBodies").append(arg),
              std::string("RawBox2D").append(arg));
        Ratio(r, label + "PhysicsWorld", std::string("WrappedWorld").append(arg),
              std::string("RawBox2D").append(arg));
    }
    Ratio(r, "settings write (SqliteStore::SetInt)", "StoreWrite/SqliteStore",
          "StoreWrite/RawSqlite");
    // This row gives a difference as well as the two times: 150 us against 120 us is an overhead
    // of 30 us a step.
    if (const Result* a = Find(r, "IdleCollidersEngine"), *b = Find(r, "IdleCollidersRawBox2D");
        a && b)
        std::printf("  %-44s %10.1f us %10.1f us   engine overhead %.1f us a step\n",
                    "one step, 5,000 idle colliders", a->seconds * 1e6, b->seconds * 1e6,
                    (a->seconds - b->seconds) * 1e6);
    if (const Result* a = Find(r, "MovingWithoutBody"), *b = Find(r, "MovingKinematicBodies");
        a && b)
        std::printf("  %-44s %10.1f us %10.1f us   x%.2f (without a body / kinematic)\n",
                    "one step, 500 moving colliders", a->seconds * 1e6, b->seconds * 1e6,
                    a->seconds / b->seconds);

    std::printf(
        "\nObject lifecycle (one frame, including its sweep; idle = the same frame, nothing "
        "destroyed)\n");
    std::printf("  %-30s %12s %12s %12s %14s\n", "scene", "frame ms", "idle ms", "removal ms",
                "us per object");
    for (int n : {4000, 16000, 64000}) {
        // The idle frame of the same size is the baseline for both shares, so without it neither
        // row of that size is printed.
        const Result* idle = Find(r, "IdleFrame/" + std::to_string(n));
        for (const char* share : {"DestroyQuarter", "DestroyHundredth"}) {
            const Result* d = Find(r, std::string(share) + "/" + std::to_string(n));
            if (!d || !idle) continue;
            // Subtracting the idle frame leaves the cost of the destruction. With 3 ms against 1
            // ms idle and 1,000 objects destroyed, removal is 2 ms, or 2 us an object. Noise can
            // make a small removal negative.
            double removal = d->seconds - idle->seconds;
            // Without the counter the count is 0, and the last column then prints 0 instead of
            // dividing by it.
            double objects = d->counters.count("destroyed") ? d->counters.at("destroyed") : 0;
            std::string label = std::string(share).append(" of ").append(std::to_string(n));
            std::printf("  %-30s %12.3f %12.3f %12.3f %14.3f\n", label.c_str(), d->seconds * 1e3,
                        idle->seconds * 1e3, removal * 1e3,
                        objects > 0 ? removal * 1e6 / objects : 0);
        }
    }
    if (const Result* c = Find(r, "CloneBullet"); c && c->counters.count("us_per_clone"))
        std::printf(
            "  clone of the shipped bullet (prototype copy, body included, no file access): %.3f "
            "us\n",
            c->counters.at("us_per_clone"));

    const double budget = bench::kFrameSeconds;
    // The cost of one read-back, which is taken off the drawn frames below. It may be null when
    // that benchmark was filtered out, and then nothing is taken off.
    const Result* readback = Find(r, "Readback1280x720");
    std::printf("\nShipped scenes (frames of 1/60 s; the budget of a frame is %.1f ms)\n",
                budget * 1e3);
    std::printf("  %-22s %10s %12s %10s %10s %9s %13s %13s\n", "scene", "sim ms", "sim+draw ms",
                "draw ms", "budget", "load ms", "allocs/100f", "drawn allocs");
    for (const std::string& scene : bench::ShippedScenes()) {
        const Result* sim = Find(r, "Frame/Simulation/" + scene);
        const Result* drawn = Find(r, "Frame/SimulationAndDrawing/" + scene);
        const Result* load = Find(r, "SceneLoad/" + scene);
        const Result* allocs = Find(r, "SteadyFrameAllocations/" + scene);
        const Result* drawnAllocs = Find(r, "SteadyFrameAllocations/Drawn/" + scene);
        // In this table -1 stands for "not measured", so a scene keeps its row even when some of
        // its benchmarks did not run.
        auto ms = [](const Result* x) { return x ? x->seconds * 1e3 : -1.0; };
        // The forced drawing reads the picture back; take that out to show the frame as a window
        // draws it.
        double drawnMs = drawn ? (drawn->seconds - (readback ? readback->seconds : 0)) * 1e3 : -1;
        // With 6 ms measured, 1 ms of read-back and 2 ms of simulation, the frame counts as 5 ms
        // and its drawing as 3 ms. Both benchmarks are needed for this column.
        double drawOnly = drawn && sim ? drawnMs - ms(sim) : -1;
        // A result that exists must carry "allocs", because at() throws when the key is missing; a
        // null result gives -1.
        auto count = [](const Result* x) { return x ? x->counters.at("allocs") : -1.0; };
        // The share is of the frame's time, not of the simulation's: 5 ms of 16.7 ms is 30%.
        double share = drawn ? 100 * drawnMs / (budget * 1e3) : -1;
        std::printf("  %-22s %10.3f %12.3f %10.3f %9.0f%% %9.3f %13.0f %13.0f\n", scene.c_str(),
                    ms(sim), drawnMs, drawOnly, share, ms(load), count(allocs), count(drawnAllocs));
    }
    if (readback)
        std::printf(
            "  sim+draw excludes the %.3f ms the forced capture spends reading the picture back; "
            "budget is\n"
            "  sim+draw against the frame; allocs: heap allocations (malloc level) in 100 steady "
            "frames (drawn: each\n"
            "  frame drawn and presented as in a window, no capture)\n",
            readback->seconds * 1e3);
    // Where the counter cannot work in this build the heading says so, since the numbers under it
    // would otherwise be taken for real counts.
    std::printf(
        "\nLevels in play, the hero firing every 20th frame (heap allocations at malloc level%s)\n",
        bench::AllocationCounter::Available() ? "" : "; NOT COUNTED in this build");
    std::printf("  %-22s %10s %22s %30s\n", "scene", "per shot", "per other making frame",
                "in steady frames (target 0)");
    // These names are part of the benchmark names, so a level renamed elsewhere drops out of this
    // table without a message.
    for (const char* scene : {"RezirEderi-Level-1", "RezirEderi-Level-3"})
        if (const Result* f = Find(r, std::string("FiringFrameAllocations/") + scene))
            std::printf("  %-22s %10.1f %12.1f (%3.0f frames) %16.0f in %3.0f frames\n", scene,
                        f->counters.at("per_shot"), f->counters.at("per_making"),
                        f->counters.at("making_frames"), f->counters.at("steady"),
                        f->counters.at("steady_frames"));
    std::printf(
        "\nEndless level (median frame with the hero at the far end; ratio = after 10,000 / after "
        "10)\n");
    for (const char* kind : {"Simulation", "SimulationAndDrawing"}) {
        const Result* few = Find(r, std::string("EndlessFrame/").append(kind).append("/10"));
        const Result* many = Find(r, std::string("EndlessFrame/").append(kind).append("/10000"));
        // A ratio near 1 means the frame costs the same however many parts have gone by: 1.0 ms
        // after 10 and 1.1 ms after 10,000 gives x1.100.
        if (few && many && few->seconds > 0)
            std::printf("  %-22s %10.3f ms %10.3f ms   x%.3f\n", kind, few->seconds * 1e3,
                        many->seconds * 1e3, many->seconds / few->seconds);
    }
    {
        // The heap figures are taken from the simulation runs, not the drawn ones, and both must
        // have the counter before at() reads it.
        const Result* few = Find(r, "EndlessFrame/Simulation/10");
        const Result* many = Find(r, "EndlessFrame/Simulation/10000");
        if (few && many && few->counters.count("heap_mb") && many->counters.count("heap_mb"))
            std::printf("  %-22s %10.1f MB %10.1f MB   x%.3f\n", "heap held",
                        few->counters.at("heap_mb"), many->counters.at("heap_mb"),
                        many->counters.at("heap_mb") / few->counters.at("heap_mb"));
    }
    if (const Result* s = Find(r, "StartUpToFirstFrame"))
        std::printf(
            "  start-up to first frame (Engine::Create + StartScene(\"\") + one Frame): %.3f ms\n",
            s->seconds * 1e3);
}

// The figures with targets, as a markdown table (docs/performance.md's "The figures with targets").
void PrintPerformanceTable(const CollectingReporter& r) {
    std::printf("\n| measure | engine | bare | ratio | target |\n|---|---|---|---|---|\n");
    // Gives -1 for a missing result as well as for a missing counter, so callers can pass what
    // Find returns without testing it first.
    auto counter = [](const Result* x, const char* name) {
        return x && x->counters.count(name) ? x->counters.at(name) : -1.0;
    };
    // Prints one table line. A negative engine figure drops the line, and a bare figure of zero or
    // less leaves the bare and ratio cells empty, which is why callers pass -1 where there is
    // nothing to compare with. The target is text for the reader; nothing here checks the figure
    // against it.
    auto row = [](const std::string& measure, double engine, double bare, const char* target) {
        if (engine < 0) return;
        char bareText[32] = "", ratioText[32] = "";
        if (bare > 0) {
            std::snprintf(bareText, sizeof bareText, "%.3f", bare);
            std::snprintf(ratioText, sizeof ratioText, "x%.2f", engine / bare);
        }
        std::printf("| %s | %.3f | %s | %s | %s |\n", measure.c_str(), engine, bareText, ratioText,
                    target);
    };
    if (const Result* s = Find(r, "StartUpProcess")) {
        // Both draw their first frame; neither has opened sound by then.
        row("start to first frame, headless, fresh data folder, ms", counter(s, "game_headless_ms"),
            counter(s, "bare_headless_ms"), "<= x1.5");
        row("start to first frame, headless, returning player's data folder, ms",
            counter(s, "game_returning_ms"), counter(s, "bare_headless_ms"), "<= x1.5");
        row("start to first present, window, fresh data folder, ms", counter(s, "game_window_ms"),
            counter(s, "bare_window_ms"), "<= x1.3");
        // Both with the sound device open, from the request to close to the process's end.
        row("time to exit, window with sound, ms", counter(s, "game_exit_ms"),
            counter(s, "bare_exit_ms"), "< 30 ms");
    }
    // Starts below any real time, so the first load found becomes the largest; if none is found,
    // the row after the loop is skipped.
    double largestLoad = -1;
    std::string largest;
    for (const std::string& scene : bench::ShippedScenes()) {
        // The targets are for levels, and a level is recognised by "Level" in its scene name;
        // other scenes show up in the summary and drawing tables.
        if (scene.find("Level") == std::string::npos) continue;
        const Result* sim = Find(r, "Frame/Simulation/" + scene);
        const Result* draw = Find(r, "Draw/" + scene);
        // The test is needed because sim is dereferenced here, while the rows below go through
        // counter, which accepts null.
        if (sim) row(scene + ": simulation, ms a frame", sim->seconds * 1e3, -1, "<= 0.5 ms");
        row(scene + ": drawing 1280x720, ms (bare: the same pixels blitted unscaled)",
            counter(draw, "engine_ms"), counter(draw, "bare_ms"), "<= x1.2");
        row(scene + ": drawing, every copy scaled as drawn, ms (bare: the same SDL calls)",
            counter(draw, "scaled_engine_ms"), counter(draw, "scaled_bare_ms"), "");
        row(scene + ": pixels filled, screens", counter(draw, "screens"), -1, "<= 1.6");
        row(scene + ": heap allocations in 100 drawn steady frames",
            counter(Find(r, "SteadyFrameAllocations/Drawn/" + scene), "allocs"), -1, "0");
        // Keeps the time and the name together, so the row after the loop can say which level it
        // was. On a tie the earlier scene stays.
        if (const Result* load = Find(r, "SceneLoad/" + scene); load && load->seconds > largestLoad)
            largestLoad = load->seconds, largest = scene;
    }
    if (largestLoad > 0)
        row("largest level load (" + largest + "), ms", largestLoad * 1e3, -1, "<= 10 ms");
    // The bare anchor is the same run after 10 parts.
    row("endless level: heap held after 10,000 parts, MB (bare: after 10)",
        counter(Find(r, "EndlessFrame/Simulation/10000"), "heap_mb"),
        counter(Find(r, "EndlessFrame/Simulation/10"), "heap_mb"), "<= x1.2");

    // From here on the tables cover the shipped scenes that have a Draw result, not just the
    // levels, and a counter that is missing shows as -1.
    std::printf(
        "\nDrawing before overdraw was cut (every sprite whole, every frame cleared), same "
        "frames:\n");
    std::printf("  %-22s %10s %10s %8s %8s %11s %11s\n", "scene", "engine ms", "bare ms", "screens",
                "calls", "px changed", "worst diff");
    for (const std::string& scene : bench::ShippedScenes())
        if (const Result* d = Find(r, "Draw/" + scene))
            std::printf("  %-22s %10.3f %10.3f %8.2f %8.0f %10.3f%% %11.0f\n", scene.c_str(),
                        counter(d, "whole_engine_ms"), counter(d, "whole_bare_ms"),
                        counter(d, "whole_screens"), counter(d, "whole_calls"),
                        100 * counter(d, "differing_share"), counter(d, "worst_difference"));
    std::printf(
        "  (px changed, worst diff: pixels of the cut frame that differ from the whole one, and "
        "the largest\n"
        "  difference of a colour channel, 0-255; VARNOK_BENCH_PICTURES=DIR writes the "
        "pictures)\n");
    // Here the difference is a number of pixels, not a share as in the table above, and it leaves
    // out those at most 2 steps apart.
    std::printf(
        "\nThe kept pre-scaled pictures against every copy scaled as it is drawn, same frames:\n");
    std::printf("  %-22s %14s %11s %9s\n", "scene", "px > 2 apart", "worst diff", "kept MB");
    for (const std::string& scene : bench::ShippedScenes())
        if (const Result* d = Find(r, "Draw/" + scene))
            std::printf("  %-22s %14.0f %11.0f %9.1f\n", scene.c_str(), counter(d, "scaled_apart"),
                        counter(d, "scaled_worst"), counter(d, "kept_mb"));
}

}  // namespace

// The memory children are this same program started with special arguments, so they are handled
// first and return before any benchmark is registered. A normal run then registers, measures and
// prints, in that order.
int main(int argc, char** argv) {
    // Headless: no window and no sound device, whatever the environment says.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The last argument makes setenv replace a value that is already set. Both calls must come
    // before SDL starts, because it reads them when it opens its drivers.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The child of the anchor's memory measurement.
    if (argc == 4 && std::string(argv[1]) == "--anchor-memory")
        return bench::AnchorMemoryChild(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::string(argv[1]) == "--load-memory")
        return bench::LoadMemoryChild(argv[2]);
    // --no-anchor leaves out the anchor workload (it takes a minute or two).
    bool anchor = true;
    // The flag is taken out of argv because the benchmark library does not know it and the check
    // for unrecognized arguments would end the run.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--no-anchor") {
            anchor = false;
            // Closes the gap by moving the later arguments down one: {prog, --no-anchor, X}
            // becomes {prog, X} and argc goes from 3 to 2.
            for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
            --argc;
            break;
        }
    // Registration has to come before RunSpecifiedBenchmarks, which runs what is registered by
    // then. It also reads the shipped build, so a build that cannot be read stops the program
    // here.
    bench::RegisterSceneBenchmarks();
    bench::RegisterLifecycleBenchmarks();
    bench::RegisterDrawBenchmarks();
    bench::RegisterStartUpBenchmarks();
    bench::RegisterEndlessBenchmarks();
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it understood, so anything left over is a mistake and ends
    // the run before time is spent on it.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::AnchorResults anchorResults;
    if (anchor) bench::RunAnchor(anchorResults);
    // This is measured with or without --no-anchor, which governs the anchor workload alone.
    const std::vector<bench::LoadMemory> loadMemory = bench::MeasureLoadMemory();
    // The tables wait until all measuring is done, so they stand together at the end of the
    // output.
    PrintSummary(reporter);
    bench::PrintLoadMemory(loadMemory);
    if (anchor) bench::PrintAnchor(anchorResults);
    PrintPerformanceTable(reporter);
    benchmark::Shutdown();
    return 0;
}
