// Costs of the engine: substitution on large texts (to show it is linear) and one
// complete generation run on real files.

#include "generator/Generator.h"
#include "generator/engine/ReplaceVariable.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{

// A text of nBytes with one <ClassName> in every 32 bytes.
std::string TextWithVariables(std::size_t nBytes)
{
    const std::string strChunk =
        std::string(32 - kVarClassName.size(), 'x') + std::string(kVarClassName);
    std::string str;
    while (str.size() < nBytes)
        str += strChunk;
    return str;
}

void BM_ReplaceVariable(benchmark::State& state)
{
    const std::string strText = TextWithVariables(static_cast<std::size_t>(state.range(0)));
    // The working copy keeps its buffer between iterations, so that the loop
    // measures the substitution and not the allocator's handling of the copy.
    std::string str;
    for (auto _ : state)
    {
        str.assign(strText);
        ReplaceVariable(str, kVarClassName, "CSomeClassName");
        benchmark::DoNotOptimize(str.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * strText.size()));
}
BENCHMARK(BM_ReplaceVariable)->Arg(1024)->Arg(64 * 1024);

class CYesHost : public CHost
{
public:
    void ShowMessage(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return true; }
    std::time_t Now() override { return 794567100; }
};

void BM_GenerateClassFiles(benchmark::State& state)
{
    const auto dir = std::filesystem::temp_directory_path() / "halvern-bench";
    std::filesystem::create_directories(dir);
    const std::string strHeader = std::string(67, '/') + "\r\n// Header File <FileName>.h\r\n";
    const std::string strCpp =
        std::string(67, '/') + "\r\n// Implementation File <FileName>.cpp\r\n";
    CMoreOptions more;
    more.m_nMfcKind = MfcKind::Serial;
    more.m_strSchema = "1";
    more.m_bHasBase = true;
    CYesHost host;
    for (auto _ : state)
    {
        CClassSpec spec;
        spec.m_strClassName = "CItem";
        spec.m_strBaseClassName = "CObject";
        spec.m_strFileName = (dir / "item").string();
        if (GenerateClassFiles(spec, more, strHeader, strCpp, host) != GenerationResult::Written)
            state.SkipWithError("generation failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GenerateClassFiles);

// A header text of exactly nBytes, CR LF lines each naming four variables, as the
// whole-process row of bench/run has it.
std::string TemplateText(std::size_t nBytes)
{
    const std::string strLine =
        "// <ClassName> in <FileName>.h, written <Today> by Halvern <Version>: text\r\n";
    std::string str;
    while (str.size() + strLine.size() <= nBytes - 4)
        str += strLine;
    str.append(nBytes - str.size() - 2, 'x');
    return str + "\r\n";
}

// Both files' bytes built from two texts of the given size: the work of a run that
// grows with its template.
void BM_BuildClassFiles(benchmark::State& state)
{
    const std::string strText = TemplateText(static_cast<std::size_t>(state.range(0)));
    CClassSpec spec;
    spec.m_strClassName = "CItem";
    spec.m_strFileName = "item";
    CMoreOptions more;
    CClassFiles prepared;
    prepared.m_strHeaderPath = "item.h";
    prepared.m_strImplementationPath = "item.cpp";
    prepared.m_strFileName = "item";
    for (auto _ : state)
    {
        CClassFiles files = prepared;
        BuildClassFiles(spec, more, strText, strText, 794567100, files);
        benchmark::DoNotOptimize(files.m_strImplementation.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * strText.size()));
}
BENCHMARK(BM_BuildClassFiles)->Arg(1024)->Arg(65535);

} // namespace

BENCHMARK_MAIN();
