#pragma once

#include "generator/model/OutputStyle.h"
#include "generator/project/VirtualFunctions.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <thread>
#include <vector>

class CChildProcess;
struct CChildResult;
class QTimer;

// The base class's virtual functions and what it tells of its special members, read
// from the base's header in a process of its own, so that no window waits for it; the
// lists are kept in the cache folder. A base being typed is read once the typing
// stops; a base, header folder and style that were read last are not read again.
class CBaseVirtualsLook : public QObject
{
    Q_OBJECT

public:
    explicit CBaseVirtualsLook(QObject* pParent = nullptr);
    ~CBaseVirtualsLook() override;

    // Follows a run's base class (UTF-8): looks its functions up when the base, the
    // header's place or the style differ from the last look.
    void Follow(const std::string& strBase, const std::string& strHeaderPath,
                const COutputStyle& style);
    // Makes a look that Follow has put off until the typing stops now.
    void LookNow();

    // The base the list is of.
    const std::string& Base() const { return m_strBase; }
    const std::vector<CVirtualFunction>& Functions() const { return m_functions; }
    const CBaseMembersFacts& BaseFacts() const { return m_baseFacts; }
    // Why there is no list, or that it is being read; empty while it shows.
    const QString& StateText() const { return m_strState; }
    // A look is put off or under way.
    bool IsBusy() const;
    // The header is being parsed.
    bool IsReading() const { return m_pParse != nullptr; }
    // Counts the lists shown: a new one, even of the same functions, gets a number of
    // its own.
    int ListNumber() const { return m_nList; }

    // The program whose kVirtualsChildArgument parses (this one's by default): tests
    // name the desktop program.
    static void SetParserProgram(const QString& strPath);

signals:
    // The list, the state or the facts changed.
    void Changed();

private:
    void Look();
    void Start();
    void OnFinished(unsigned nParse, const CChildResult& child);
    // Kills the parse under way, if any, and waits for its thread.
    void StopParse();
    void Show(const CVirtualsResult& result);

    // The parse under way: its child, the thread that waits for it (and hands its end
    // to the event loop) and its number, which an end of an earlier parse does not have.
    std::shared_ptr<CChildProcess> m_pParse;
    std::thread m_parseWaiter;
    unsigned m_nParse = 0;
    // Typing a base's name asks for many looks: the last one is made.
    QTimer* m_pLookDelay;
    std::string m_strWantedBase;
    std::string m_strWantedHeader;
    COutputStyle m_wantedStyle;

    // The look that the list (or the one under way) answers.
    std::string m_strLookKey;
    std::string m_strBase;
    CVirtualsQuery m_query;
    std::vector<CVirtualFunction> m_functions;
    CBaseMembersFacts m_baseFacts; // of m_strBase, as the list's look read them
    QString m_strState;
    int m_nList = 0;
};
