// Costs of one Preview rebuild while the user types into two 65,535-byte header
// texts: the engine's part (both files built twice, the substituted variables found,
// both compared with files on disk that differ by a line) and the view's part (the
// new lines put into a pane that showed the text before the key). A rebuild that
// stays well under a frame keeps typing smooth; the window waits twice the last
// rebuild's cost before the next one in any case.

#include "framework/widgets/CodeView.h"
#include "generator/ClassPreview.h"
#include "support/LineDiff.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

constexpr std::size_t kTextBytes = 65535;

// A header text of kTextBytes: comment lines of 64 bytes, a <ClassName> in every
// eighth.
std::string LongTemplate(char cMark)
{
    std::string str;
    for (int nLine = 0; str.size() < kTextBytes; ++nLine)
    {
        std::string strLine = "// " + std::string(1, cMark) + " line " + std::to_string(nLine);
        if (nLine % 8 == 0)
            strLine += " of <ClassName>";
        strLine.resize(62, '.');
        str += strLine + "\r\n";
    }
    str.resize(kTextBytes);
    return str;
}

QStringList LinesOf(const std::string& strBytes)
{
    QStringList lines;
    for (std::string_view strLine : SplitLines(strBytes))
        lines << QString::fromLatin1(strLine.data(), static_cast<qsizetype>(strLine.size()))
                     .chopped(strLine.ends_with("\r\n") ? 2 : 0);
    return lines;
}

void BM_PreviewEngine(benchmark::State& state)
{
    const auto dir = std::filesystem::temp_directory_path() / "halvern-preview-bench";
    std::filesystem::create_directories(dir);
    CClassSpec spec;
    spec.m_strClassName = "CItem";
    spec.m_strFileName = (dir / "item").string();
    const CMoreOptions more;
    std::string strH = LongTemplate('h');
    const std::string strCpp = LongTemplate('c');
    // On disk: the files of before the key.
    CClassPreview before = PreviewClassFiles(spec, more, strH, strCpp, 794567100);
    std::ofstream(dir / "item.h", std::ios::binary) << before.m_header.m_strBytes;
    std::ofstream(dir / "item.cpp", std::ios::binary) << before.m_implementation.m_strBytes;
    strH[kTextBytes / 2] = 'X';
    for (auto _ : state)
    {
        CClassPreview preview = PreviewClassFiles(spec, more, strH, strCpp, 794567100);
        const CLineMarks header =
            MarkLines(preview.m_header.m_strOnDisk, preview.m_header.m_strBytes);
        const CLineMarks cpp =
            MarkLines(preview.m_implementation.m_strOnDisk, preview.m_implementation.m_strBytes);
        benchmark::DoNotOptimize(header.m_nDiffering + cpp.m_nDiffering);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreviewEngine)->Unit(benchmark::kMillisecond);

void BM_PreviewPaneOneKey(benchmark::State& state)
{
    std::string strText = LongTemplate('h');
    const QStringList before = LinesOf(strText);
    strText[kTextBytes / 2] = 'X';
    const QStringList after = LinesOf(strText);
    CCodeView view;
    view.resize(700, 400);
    view.show();
    for (auto _ : state)
    {
        state.PauseTiming();
        view.SetLines(before);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        view.SetLines(after);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PreviewPaneOneKey)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
