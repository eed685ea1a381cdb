// Keys typed into Create Class's class name with the Preview open, each timed from the
// key to the Preview's header pane showing the new name and painted, on the offscreen
// platform. Two cases: a style with format = clang-format, and the classic output of a
// document whose 60 KB header text holds a variable on every line (each key changes
// every line). Also the longest time the window's thread spent without returning to
// its event loop while a key was on its way: how long the program stood still.
//
//   preview_keys            (PREVIEW_KEYS keys per case, 40 unless set)

#include "AppTestSupport.h"
#include "UiTestSupport.h"
#include "app/NewClassDlg.h"
#include "app/PreviewWnd.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneMainFrame.h"
#include "app/TolvaneView.h"
#include "framework/widgets/CodeView.h"
#include "resources/ResourceIds.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

struct CTimes
{
    std::vector<double> m_keyToScreen;
    std::vector<double> m_stall;
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool Shows(CCodeView* pView, const QString& strNeedle)
{
    for (const QString& strLine : pView->Lines())
        if (strLine.contains(strNeedle))
            return true;
    return false;
}

// Types nKeys letters after strStem into the class name, each timed.
CTimes TypeKeys(CNewClassDlg& d, const QString& strStem, int nKeys)
{
    CTimes times;
    auto* pName = d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME);
    CPreviewWnd* pPreview = Frame().PreviewWnd();
    QString strName = strStem;
    for (int i = 0; i < nKeys; ++i)
    {
        // Settle between keys, as a typist's pause does.
        QTest::qWait(120);
        const QChar c = QChar(u'a' + i % 26);
        strName += c;
        QElapsedTimer key;
        key.start();
        QTest::keyClick(pName, c.toLatin1());
        double nStall = 0;
        QElapsedTimer gap;
        gap.start();
        while (!Shows(pPreview->HeaderView(), QStringLiteral("class ") + strName) &&
               key.elapsed() < 20000)
        {
            QCoreApplication::processEvents();
            nStall = std::max(nStall, gap.nsecsElapsed() / 1e6);
            gap.start();
        }
        pPreview->HeaderView()->viewport()->repaint();
        times.m_keyToScreen.push_back(key.nsecsElapsed() / 1e6);
        times.m_stall.push_back(std::max(nStall, gap.nsecsElapsed() / 1e6));
        pPreview->RequestRefresh();
    }
    return times;
}

void Report(const char* pCase, const CTimes& times)
{
    std::printf("%-40s key to screen %7.1f ms (median of %zu), longest stall %7.1f ms (median)\n",
                pCase, Median(times.m_keyToScreen), times.m_keyToScreen.size(),
                Median(times.m_stall));
}

void WithCreateClass(const std::function<void(CNewClassDlg&)>& fnInside)
{
    WhileModal([] { ActiveView()->OnNewClass(); },
               [fnInside](QWidget& w)
               {
                   auto& d = static_cast<CNewClassDlg&>(w);
                   fnInside(d);
                   d.reject();
               });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    qputenv("SOURCE_DATE_EPOCH", "794567100");
    // The program's arguments would be documents to open.
    int nArgs = 1;
    CTolvaneApp app(nArgs, argv);
    (void)argc;
    const int nKeys = qEnvironmentVariableIsSet("PREVIEW_KEYS")
                          ? std::max(1, qEnvironmentVariableIntValue("PREVIEW_KEYS"))
                          : 40;
    const auto pDir = FreshFolder();
    QDir().mkpath(QStringLiteral("geo"));
    QFile style(QStringLiteral("geo/.halvern-style"));
    style.open(QIODevice::WriteOnly);
    style.write("[style]\nline-ends = lf\nformat = clang-format\n");
    style.close();
    QFile clangFormat(QStringLiteral("geo/.clang-format"));
    clangFormat.open(QIODevice::WriteOnly);
    clangFormat.write("BasedOnStyle: LLVM\nIndentWidth: 8\n");
    clangFormat.close();
    // The About box of the start is accepted as soon as it shows.
    QTimer about;
    QObject::connect(&about, &QTimer::timeout,
                     []
                     {
                         QWidget* pModal = QApplication::activeModalWidget();
                         if (pModal && pModal->windowTitle() == QLatin1String("About Halvern"))
                             static_cast<QDialog*>(pModal)->accept();
                     });
    about.start(20);
    if (!App().InitInstance())
        return 1;
    about.stop();
    Frame().RunIfEnabled(ID_VIEW_PREVIEW);

    WithCreateClass(
        [&](CNewClassDlg& d)
        {
            TypeInto(d.GetDlgItem<QLineEdit>(IDC_FILE_NAME), QStringLiteral("geo/shape"));
            TypeInto(d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME), QStringLiteral("CShape"));
            Report("format = clang-format", TypeKeys(d, QStringLiteral("CShape"), nKeys));
        });

    // 60 KB of header text, a <ClassName> on every line.
    QString strText;
    for (int nLine = 0; strText.size() < 60 * 1024; ++nLine)
        strText += QStringLiteral("// line %1 of <ClassName>, the class of this file\n")
                       .arg(nLine, 4, 10, QLatin1Char('0'));
    ActiveView()->GetDlgItem<QPlainTextEdit>(IDC_H_HEADER)->setPlainText(strText);
    WithCreateClass(
        [&](CNewClassDlg& d)
        {
            TypeInto(d.GetDlgItem<QLineEdit>(IDC_FILE_NAME), QStringLiteral("item"));
            TypeInto(d.GetDlgItem<QLineEdit>(IDC_CLASS_NAME), QStringLiteral("CItem"));
            Report("60 KB text, a variable on every line",
                   TypeKeys(d, QStringLiteral("CItem"), nKeys));
        });
    EndApplication();
    return 0;
}
