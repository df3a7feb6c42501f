// The reference document of bench_tamrend_reference written as a print-tool
// document and printed by the tool (build/bin/tamprint) as a whole process:
// N letter pages, each with the heading "Reference page K" and 51 lines of
// "The quick brown fox jumps over the lazy dog 0123456789 abcdefghij" in
// Arial 11 pt, a rectangle from (100, 100) to (500, 300) pt filled with 80 %
// grey without an outline, and a circle centred at (300, 200) pt of radius
// 80 pt stroked in black 2 pt wide (those points from the bottom-left corner,
// as the reference gives them; the tool's document takes them from the top).
//
// The tool runs on a machine of its own in a temporary folder, made by a
// first run that is not timed. Runs for 20, 200 and 2000 pages. Reports:
//   s/page        the whole run's time per page (start-up included)
//   doc_B         the document's size on disk
//   peak_rss_kB   the tool's resident high-water mark (its own, from wait4)
//   job_B/page    the job's bytes per page
// The time a page costs is the difference of two runs divided by the
// difference of their pages; the tool's fixed start-up is a run's time less
// its pages at that cost. The start of each document waits for the status
// monitor (the user-interface DLL's rule), which is part of that start-up.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path g_folder;  // the temporary folder: the machine, the documents and the jobs
fs::path g_tool;    // build/bin/tamprint, beside this program

constexpr double kPageHeight = 792;  // letter, points

// Writes the reference document of `pages` pages; its size in bytes.
size_t WriteDocument(const fs::path& path, int pages) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "{\"title\": \"Reference document\", \"pages\": [\n";
    const auto top = [](double fromBottom) { return kPageHeight - fromBottom; };
    for (int page = 1; page <= pages; ++page) {
        out << "{\"draw\": [\n";
        out << "  {\"text\": \"Reference page " << page << "\", \"at\": [72, " << top(740)
            << "], \"font\": {\"face\": \"Arial\", \"size\": 11}},\n";
        for (int line = 0; line < 51; ++line)
            out << "  {\"text\": \"The quick brown fox jumps over the lazy dog 0123456789 abcdefghij\", \"at\": [72, "
                << top(720 - 12.0 * line) << "], \"font\": {\"face\": \"Arial\", \"size\": 11}},\n";
        out << "  {\"rectangle\": [[100, " << top(300) << "], [500, " << top(100)
            << "]], \"pen\": \"none\", \"brush\": {\"colour\": \"#333333\"}},\n";
        out << "  {\"ellipse\": [[220, " << top(280) << "], [380, " << top(120)
            << "]], \"pen\": {\"width\": 2, \"colour\": \"#000000\"}}\n";
        out << "]}" << (page < pages ? ",\n" : "\n");
    }
    out << "]}\n";
    out.close();
    return size_t(fs::file_size(path));
}

struct Run {
    bool ok = false;
    long peakKilobytes = 0;
};

// Runs the tool on the document; its exit and its resident high-water mark.
Run RunTool(const fs::path& document, const fs::path& job) {
    const std::string tool = g_tool.string(), machine = (g_folder / "machine").string(), doc = document.string(),
                      output = job.string();
    std::vector<std::string> args = {tool, "--machine", machine, "-o", output, doc};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    Run run;
    pid_t pid = 0;
    if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run.peakKilobytes = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void ToolReference(benchmark::State& state) {
    const int pages = int(state.range(0));
    const fs::path document = g_folder / ("reference-" + std::to_string(pages) + ".json");
    const fs::path job = g_folder / "reference.job";
    const size_t documentBytes = WriteDocument(document, pages);
    Run run;
    for (auto _ : state) {
        run = RunTool(document, job);
        if (!run.ok) {
            state.SkipWithError("the tool failed");
            break;
        }
    }
    if (!run.ok) return;
    std::error_code ec;
    state.counters["s/page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["doc_B"] = double(documentBytes);
    state.counters["peak_rss_kB"] = double(run.peakKilobytes);
    state.counters["job_B/page"] = double(fs::file_size(job, ec)) / pages;
    fs::remove(document, ec);
    fs::remove(job, ec);
}

BENCHMARK(ToolReference)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::error_code ec;
    g_tool = fs::canonical("/proc/self/exe", ec).parent_path() / "tamprint";
    std::string pattern = (fs::temp_directory_path() / "tam-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "bench_tamprint_reference: no temporary folder\n");
        return 1;
    }
    g_folder = pattern;
    // The first run makes the machine, installs the driver and adds the printer.
    const fs::path first = g_folder / "first.json";
    WriteDocument(first, 1);
    const bool ready = RunTool(first, g_folder / "first.job").ok;
    if (ready) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        std::fprintf(stderr, "bench_tamprint_reference: %s could not print on a new machine\n", g_tool.c_str());
    }
    benchmark::Shutdown();
    fs::remove_all(g_folder, ec);
    return ready ? 0 : 1;
}
